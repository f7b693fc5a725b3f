#pragma once
// Big-endian readers and writers for the game's binary files, the conversion
// between design pixels and physics metres, and two point-in-area tests.
//
// Stream readers consume exactly the bytes of their kind from the stream's
// current position. When the stream ends inside a value, the stream is left
// in its end-of-file and failed state and the value returned is 0 (a text
// reader returns the bytes it got); callers that accept short files test the
// stream between fields. Nothing is ever read beyond what the stream holds.
//
// Buffer readers take a byte buffer and the offset of the value and consume
// nothing; the caller guarantees that offset + width lies inside the buffer.
#include <box2d/b2_math.h>

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "engine/base/Geometry.h"

class CTool {
public:
    // Design pixels per physics metre.
    static constexpr float PTM_RATIO = 32.0f;

    // --- stream readers --------------------------------------------------
    static int readByte(std::istream& stream);          // 0..255
    static int readUnsignedByte(std::istream& stream);  // 0..255
    static int16_t readShort(std::istream& stream);
    static uint16_t readUnsignedShort(std::istream& stream);
    static int32_t readInt(std::istream& stream);
    static uint32_t readUnsignedInt(std::istream& stream);
    static int64_t readLong(std::istream& stream);
    static uint64_t readUnsignedLong(std::istream& stream);
    static float readFloat(std::istream& stream);
    // A 2-byte length L, then L bytes of UTF-8 taken verbatim. A negative
    // length gives "" and puts the stream in its failed state.
    static std::string readUTF(std::istream& stream);
    // Reads n bytes into buffer[0..n-1]; on a short read the rest of the
    // buffer is left as it was. Returns the number of bytes read.
    static int readBytes(std::istream& stream, unsigned char* buffer, int n);
    // Reads n bytes into buffer[offset..offset+n-1] and returns the number
    // read (n unless the stream ends); with no buffer it reads nothing and
    // returns -1.
    static int read(std::istream& stream, unsigned char* buffer, int offset, int n);

    // --- buffer readers ----------------------------------------------------
    static int readByte(const unsigned char* buffer, int offset);  // 0..255
    static int16_t readShort(const unsigned char* buffer, int offset);
    static int32_t readInt(const unsigned char* buffer, int offset);
    static float readFloat(const unsigned char* buffer, int offset);
    static bool readBool(const unsigned char* buffer, int offset);  // byte == 1
    // The `length` bytes at offset as a text (no length prefix is read).
    static std::string readUTF(const unsigned char* buffer, int offset, int length);
    static void readBytes(const unsigned char* source, int sourceOffset, unsigned char* target, int targetOffset,
                          int n);

    // --- stream writers -------------------------------------------------------
    static void writeByte(std::ostream& stream, int value);
    static void writeShort(std::ostream& stream, int value);
    static void writeInt(std::ostream& stream, int32_t value);
    static void writeLong(std::ostream& stream, int64_t value);
    static void writeBytes(std::ostream& stream, const unsigned char* data, int offset, int n);

    // --- geometry ---------------------------------------------------------------
    static b2Vec2 toMeters(const eng::Point& point);
    static eng::Point toPixels(const b2Vec2& vector);
    // Strictly inside the rectangle; points on the border are outside.
    static bool isPointInZone(const eng::Point& point, const eng::Point& origin, const eng::Size& size);
    // Strictly inside the circle; points on the circle are outside.
    static bool isPointInZone(const eng::Point& point, const eng::Point& centre, int radius);
};
