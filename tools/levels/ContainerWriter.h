#pragma once
// Writes block container files: N (u16), N block end offsets (s32, counted
// from the first byte after the table), the blocks back to back. A level or
// map block is an actor table: R (s16) records, each laid out as below.
// Everything is big-endian. Header-only so that the tests can write the same
// bytes the build tools write.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace levels {

using Bytes = std::vector<uint8_t>;

inline void putByte(Bytes& out, int v) { out.push_back(static_cast<uint8_t>(v & 0xFF)); }
inline void putShort(Bytes& out, int v) {
    putByte(out, (v >> 8) & 0xFF);
    putByte(out, v & 0xFF);
}
inline void putInt(Bytes& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) putByte(out, static_cast<int>((u >> shift) & 0xFF));
}
inline void putFloat(Bytes& out, float f) {
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    putInt(out, bits);
}

// One actor record. `paramLength` is the byte at +15 (in 16-bit units; the
// record carries paramLength / 2 parameters); -1 writes 2 x params.size().
// `padding` adds bytes after the parameters that the length field covers.
struct ActorRecord {
    int type = 1;
    int action = 0;
    int reserved = 0;
    int32_t flags = 0;
    float rotation = 0;
    int z = 0;
    int paramLength = -1;
    int x = 0, y = 0;
    int16_t reserved4[4] = {0, 0, 0, 0};
    std::vector<int32_t> params;
    int padding = 0;
};

constexpr int RECORD_HEADER_BYTES = 28;

inline Bytes recordBytes(const ActorRecord& r) {
    const int pLength = r.paramLength >= 0 ? r.paramLength : static_cast<int>(2 * r.params.size());
    const int carried = pLength / 2;
    const int length = RECORD_HEADER_BYTES + 4 * carried + r.padding;
    Bytes out;
    putShort(out, length);
    putByte(out, r.type);
    putByte(out, r.action);
    putShort(out, r.reserved);
    putInt(out, r.flags);
    putFloat(out, r.rotation);
    putByte(out, r.z);
    putByte(out, pLength);
    putShort(out, r.x);
    putShort(out, r.y);
    for (int16_t v : r.reserved4) putShort(out, v);
    for (int i = 0; i < carried; ++i) putInt(out, i < static_cast<int>(r.params.size()) ? r.params[i] : 0);
    for (int i = 0; i < r.padding; ++i) putByte(out, 0);
    return out;
}

inline Bytes blockBytes(const std::vector<ActorRecord>& records) {
    Bytes out;
    putShort(out, static_cast<int>(records.size()));
    for (const ActorRecord& r : records) {
        Bytes rb = recordBytes(r);
        out.insert(out.end(), rb.begin(), rb.end());
    }
    return out;
}

inline Bytes containerBytes(const std::vector<Bytes>& blocks) {
    Bytes out;
    putShort(out, static_cast<int>(blocks.size()));
    int32_t end = 0;
    for (const Bytes& b : blocks) {
        end += static_cast<int32_t>(b.size());
        putInt(out, end);
    }
    for (const Bytes& b : blocks) out.insert(out.end(), b.begin(), b.end());
    return out;
}

inline bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

inline bool readTextFile(const std::string& path, std::string& text) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    text = s.str();
    return true;
}

}  // namespace levels
