#include "network/CNetData.h"

#include <zlib.h>

int CNetData::httpgzdecompress(const unsigned char* input, size_t inputLength, unsigned char* output,
                               size_t* outputLength) {
    z_stream stream{};
    // 15-bit window plus 32: accept either a gzip or a zlib header.
    if (inflateInit2(&stream, 47) != Z_OK) return -1;
    stream.next_in = const_cast<unsigned char*>(input);
    stream.next_out = output;
    // One byte in and one byte out per step, so the output stops exactly at
    // the buffer's end.
    while (stream.total_out < *outputLength && stream.total_in < inputLength) {
        stream.avail_in = 1;
        stream.avail_out = 1;
        int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) break;
        if (status != Z_OK) {
            inflateEnd(&stream);
            return -1;
        }
    }
    size_t produced = stream.total_out;
    if (inflateEnd(&stream) != Z_OK) return -1;
    *outputLength = produced;
    return 0;
}
