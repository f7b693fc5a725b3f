#pragma once
// Reader of a screen string table: a big-endian file holding a signed 16-bit
// entry count N, a 32-bit value that is not interpreted, then N texts back to
// back, each a 16-bit byte length followed by that many bytes of UTF-8.
#include <cstddef>
#include <string>

namespace eng {
class Array;
}

class CStringTable {
public:
    // The texts of `fileName` (found through the search paths) as String
    // objects in file order. Never null: a missing file gives an empty array.
    // The array is autoreleased; a screen retains it as its `strings`.
    static eng::Array* load(const std::string& fileName);
    // The same from bytes in memory. A table that ends early keeps the texts
    // read completely before the end; a negative count reads as 0. Both are
    // logged with `nameForLog`.
    static eng::Array* parse(const unsigned char* data, size_t size, const std::string& nameForLog);
};
