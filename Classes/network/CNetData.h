#pragma once
// Inflating the service's compressed answers.
#include <cstddef>

class CNetData {
public:
    // Inflates a gzip or zlib stream (the header is detected) from `input`
    // into `output`, which holds `*outputLength` bytes; on return
    // `*outputLength` is the number of bytes produced. Output beyond the
    // buffer is cut off, and an input that ends early yields what was
    // inflated so far. Returns 0, or -1 on a corrupt stream.
    static int httpgzdecompress(const unsigned char* input, size_t inputLength, unsigned char* output,
                                size_t* outputLength);
};
