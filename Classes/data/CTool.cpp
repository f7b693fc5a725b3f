/*
 * Converts between big-endian bytes and native numbers, for streams and for buffers in memory, and
 * adds the pixel to metre scaling and two hit tests. The numeric stream readers funnel through
 * readBigEndian and narrow its result, the 4-byte buffer readers share bufferWord, and both float
 * readers share floatFromBits. The writers are stacked on writeByte in the same way, so byte order
 * is settled in few places. Nothing is kept between calls beyond the stream's own position and
 * flags.
 */
#include "data/CTool.h"

#include <cstring>

namespace {

// Reads exactly `n` bytes (n <= 8) or reports false; the stream keeps its
// end-of-file and failed state after a short read.
bool readRaw(std::istream& stream, unsigned char* out, int n) {
    stream.read(reinterpret_cast<char*>(out), n);
    return stream.gcount() == n;
}

uint64_t readBigEndian(std::istream& stream, int width) {
    unsigned char bytes[8] = {};
    if (!readRaw(stream, bytes, width)) return 0;
    uint64_t value = 0;
    // The first byte ends up highest: 0x12 then 0x34 gives 0x12, then 0x1234, which is 4660.
    for (int i = 0; i < width; ++i) value = (value << 8) | bytes[i];
    return value;
}

uint32_t bufferWord(const unsigned char* buffer, int offset) {
    const unsigned char* p = buffer + offset;
    // Each byte is widened to uint32_t before its shift; as a plain int, a byte of 0x80 or more
    // shifted by 24 would reach the sign bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

float floatFromBits(uint32_t bits) {
    float value;
    // Copying the bytes is the defined way to reinterpret them; reading through a cast pointer
    // would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// --- stream readers ---------------------------------------------------------

int CTool::readByte(std::istream& stream) { return int(readBigEndian(stream, 1)); }

int CTool::readUnsignedByte(std::istream& stream) { return int(readBigEndian(stream, 1)); }

// Narrowing goes through uint16_t so that the top bit becomes the sign: bytes FF FE give 65534,
// then -2.
int16_t CTool::readShort(std::istream& stream) { return int16_t(uint16_t(readBigEndian(stream, 2))); }

uint16_t CTool::readUnsignedShort(std::istream& stream) { return uint16_t(readBigEndian(stream, 2)); }

int32_t CTool::readInt(std::istream& stream) { return int32_t(uint32_t(readBigEndian(stream, 4))); }

uint32_t CTool::readUnsignedInt(std::istream& stream) { return uint32_t(readBigEndian(stream, 4)); }

int64_t CTool::readLong(std::istream& stream) { return int64_t(readBigEndian(stream, 8)); }

uint64_t CTool::readUnsignedLong(std::istream& stream) { return readBigEndian(stream, 8); }

float CTool::readFloat(std::istream& stream) { return floatFromBits(readUnsignedInt(stream)); }

std::string CTool::readUTF(std::istream& stream) {
    int length = readShort(stream);
    // Tested before the length is used, because a cut-off length also reads as 0 and would pass
    // for an empty text.
    if (!stream) return std::string();
    if (length < 0) {
        stream.setstate(std::ios::failbit);
        return std::string();
    }
    std::string text(size_t(length), '\0');
    stream.read(&text[0], length);
    // Shrinks the text to what arrived: a length of 10 with 4 bytes left gives 4 characters and a
    // failed stream.
    text.resize(size_t(stream.gcount()));
    return text;
}

int CTool::readBytes(std::istream& stream, unsigned char* buffer, int n) { return read(stream, buffer, 0, n); }

int CTool::read(std::istream& stream, unsigned char* buffer, int offset, int n) {
    if (!buffer) return -1;
    if (n <= 0) return 0;
    stream.read(reinterpret_cast<char*>(buffer + offset), n);
    return int(stream.gcount());
}

// --- buffer readers -----------------------------------------------------------

int CTool::readByte(const unsigned char* buffer, int offset) { return buffer[offset]; }

int16_t CTool::readShort(const unsigned char* buffer, int offset) {
    return int16_t(uint16_t((buffer[offset] << 8) | buffer[offset + 1]));
}

int32_t CTool::readInt(const unsigned char* buffer, int offset) { return int32_t(bufferWord(buffer, offset)); }

float CTool::readFloat(const unsigned char* buffer, int offset) { return floatFromBits(bufferWord(buffer, offset)); }

bool CTool::readBool(const unsigned char* buffer, int offset) { return buffer[offset] == 1; }

std::string CTool::readUTF(const unsigned char* buffer, int offset, int length) {
    if (length <= 0) return std::string();
    return std::string(reinterpret_cast<const char*>(buffer + offset), size_t(length));
}

void CTool::readBytes(const unsigned char* source, int sourceOffset, unsigned char* target, int targetOffset, int n) {
    if (n <= 0) return;
    std::memmove(target + targetOffset, source + sourceOffset, size_t(n));
}

// --- stream writers -------------------------------------------------------------

void CTool::writeByte(std::ostream& stream, int value) { stream.put(char(value & 0xFF)); }

// Only the low 16 bits are written, high byte first: 4660 goes out as 0x12, 0x34 and -2 as 0xFF,
// 0xFE.
void CTool::writeShort(std::ostream& stream, int value) {
    writeByte(stream, value >> 8);
    writeByte(stream, value);
}

void CTool::writeInt(std::ostream& stream, int32_t value) {
    uint32_t bits = uint32_t(value);
    writeByte(stream, int(bits >> 24));
    writeByte(stream, int(bits >> 16));
    writeByte(stream, int(bits >> 8));
    writeByte(stream, int(bits));
}

void CTool::writeLong(std::ostream& stream, int64_t value) {
    uint64_t bits = uint64_t(value);
    writeInt(stream, int32_t(uint32_t(bits >> 32)));
    writeInt(stream, int32_t(uint32_t(bits)));
}

void CTool::writeBytes(std::ostream& stream, const unsigned char* data, int offset, int n) {
    for (int i = 0; i < n; ++i) writeByte(stream, data[offset + i]);
}

// --- geometry ----------------------------------------------------------------------

b2Vec2 CTool::toMeters(const eng::Point& point) { return b2Vec2(point.x / PTM_RATIO, point.y / PTM_RATIO); }

// Inverse of toMeters: at 32 pixels per metre, 320 pixels are 10 m, and 10 m are 320 pixels again.
eng::Point CTool::toPixels(const b2Vec2& vector) { return eng::Point(vector.x * PTM_RATIO, vector.y * PTM_RATIO); }

bool CTool::isPointInZone(const eng::Point& point, const eng::Point& origin, const eng::Size& size) {
    return origin.x < point.x && point.x < origin.x + size.width && origin.y < point.y &&
           point.y < origin.y + size.height;
}

bool CTool::isPointInZone(const eng::Point& point, const eng::Point& centre, int radius) {
    float dx = point.x - centre.x;
    float dy = point.y - centre.y;
    // Wide enough that no radius overflows.
    int64_t squared = int64_t(radius) * radius;
    // Comparing squares avoids a square root. With radius 5 and an offset of (3, 4), 25 > 25 is
    // false, so the point counts as outside.
    return float(squared) > dx * dx + dy * dy;
}
