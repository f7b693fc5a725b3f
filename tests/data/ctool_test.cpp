/*
 * Pins down the byte formats and geometry rules of CTool with literal byte patterns. Numbers are
 * big-endian, in streams and in memory buffers alike, and the writers must produce what the
 * readers take. The stream tests also fix what happens when data runs out: the stream's own state
 * reports it and nothing is written past what was read. The geometry tests cover the scale between
 * pixels and metres and the strict borders of hit zones.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "data/CTool.h"

namespace {

// Built from an iterator range, so zero bytes stay in the string instead of ending it.
std::istringstream streamOf(const std::vector<unsigned char>& bytes) {
    return std::istringstream(std::string(bytes.begin(), bytes.end()));
}

std::vector<unsigned char> bytesOf(const std::ostringstream& out) {
    std::string s = out.str();
    return std::vector<unsigned char>(s.begin(), s.end());
}

}  // namespace

TEST(CToolStream, ByteAndShortPatterns) {
    auto s = streamOf({0xFF, 0xFE});
    EXPECT_EQ(CTool::readShort(s), -2);
    auto u = streamOf({0xFF, 0xFE});
    EXPECT_EQ(CTool::readUnsignedShort(u), 65534);
    auto b = streamOf({0xFF, 0xFF});
    // Both byte readers give 0 to 255; unlike readShort, readByte does not extend the sign.
    EXPECT_EQ(CTool::readByte(b), 255);
    EXPECT_EQ(CTool::readUnsignedByte(b), 255);
    // Reading exactly the last byte does not set end of file; only a read beyond it does.
    EXPECT_FALSE(b.eof());
}

TEST(CToolStream, IntAndLongPatterns) {
    auto i = streamOf({0x80, 0x00, 0x00, 0x00});
    EXPECT_EQ(CTool::readInt(i), INT32_MIN);
    auto ui = streamOf({0x80, 0x00, 0x00, 0x00});
    EXPECT_EQ(CTool::readUnsignedInt(ui), 0x80000000u);
    // The low word has its top bit set: extending its sign while joining the halves would spoil
    // the high word. Right is 2^33 - 1.
    auto l = streamOf({0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(CTool::readLong(l), 8589934591LL);
    auto neg = streamOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE});
    EXPECT_EQ(CTool::readLong(neg), -2);
    auto ul = streamOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE});
    EXPECT_EQ(CTool::readUnsignedLong(ul), 0xFFFFFFFFFFFFFFFEull);
}

TEST(CToolStream, FloatPatterns) {
    struct Case {
        std::vector<unsigned char> bytes;
        float value;
    } cases[] = {
        {{0x3F, 0x80, 0x00, 0x00}, 1.0f},
        {{0x3A, 0x83, 0x12, 0x6F}, 0.001f},
        {{0x00, 0x00, 0x00, 0x00}, 0.0f},
        {{0xC1, 0x20, 0x00, 0x00}, -10.0f},
    };
    for (const Case& c : cases) {
        auto s = streamOf(c.bytes);
        EXPECT_FLOAT_EQ(CTool::readFloat(s), c.value);
        // The buffer overload has to agree with the stream overload on the same bytes.
        EXPECT_FLOAT_EQ(CTool::readFloat(c.bytes.data(), 0), c.value);
    }
}

TEST(CToolStream, UtfTexts) {
    auto empty = streamOf({0x00, 0x00, 0x41});
    EXPECT_EQ(CTool::readUTF(empty), "");
    // Only the two length bytes are consumed, so the 0x41 is still to be read.
    EXPECT_EQ(empty.tellg(), 2);
    // The length counts bytes, not characters: 3 covers the two bytes of the accented letter and
    // the z, and leaves 1 as the next byte.
    auto text = streamOf({0x00, 0x03, 0xC3, 0xA9, 0x7A, 0x01});
    EXPECT_EQ(CTool::readUTF(text), "\xC3\xA9z");
    EXPECT_EQ(CTool::readByte(text), 1);
}

TEST(CToolStream, ShortReadsReportEndOfFileAndStayInBounds) {
    auto s = streamOf({0x12, 0x34});
    // A number cut short gives 0, not the part that was there (0x1234).
    EXPECT_EQ(CTool::readInt(s), 0);
    EXPECT_TRUE(s.eof());
    EXPECT_TRUE(s.fail());

    // A text that claims more bytes than the stream holds gives what is there.
    auto t = streamOf({0x7F, 0xFF, 'a', 'b'});
    EXPECT_EQ(CTool::readUTF(t), "ab");
    EXPECT_TRUE(t.eof());

    // The length is a signed short, so 0x8000 is -32768. It gives an empty text and sets the fail
    // state.
    auto negative = streamOf({0x80, 0x00, 'a'});
    EXPECT_EQ(CTool::readUTF(negative), "");
    EXPECT_TRUE(negative.fail());

    unsigned char buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    auto r = streamOf({1, 2, 3});
    // Offset 2 and length 5 with only three bytes left: the result is the number read, and the 9s
    // on both sides show that nothing else was touched.
    EXPECT_EQ(CTool::read(r, buffer, 2, 5), 3);
    EXPECT_EQ(buffer[1], 9);
    EXPECT_EQ(buffer[2], 1);
    EXPECT_EQ(buffer[4], 3);
    EXPECT_EQ(buffer[5], 9);
}

TEST(CToolStream, ReadWithoutBufferReadsNothing) {
    auto s = streamOf({1, 2, 3});
    EXPECT_EQ(CTool::read(s, nullptr, 0, 2), -1);
    // The refused read consumed nothing, so the first byte is still next.
    EXPECT_EQ(CTool::readByte(s), 1);
}

TEST(CToolBuffer, ReadsAtOffsets) {
    const unsigned char data[] = {0x00, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x00, 0x01, 0x02, 'h', 'i'};
    EXPECT_EQ(CTool::readByte(data, 1), 255);
    EXPECT_EQ(CTool::readShort(data, 1), -2);
    EXPECT_EQ(CTool::readInt(data, 3), INT32_MIN);
    EXPECT_TRUE(CTool::readBool(data, 7));
    EXPECT_FALSE(CTool::readBool(data, 8));  // 2 is not true
    EXPECT_FALSE(CTool::readBool(data, 1));  // nor is 255
    // The buffer form takes its length from the caller and expects no length bytes in the data.
    EXPECT_EQ(CTool::readUTF(data, 9, 2), "hi");
    EXPECT_EQ(CTool::readUTF(data, 9, 0), "");
    unsigned char target[4] = {};
    CTool::readBytes(data, 1, target, 1, 2);
    EXPECT_EQ(target[0], 0);
    EXPECT_EQ(target[1], 0xFF);
    EXPECT_EQ(target[2], 0xFE);
}

TEST(CToolWriters, BytePatterns) {
    std::ostringstream s;
    CTool::writeShort(s, 300);
    EXPECT_EQ(bytesOf(s), (std::vector<unsigned char>{0x01, 0x2C}));
    std::ostringstream i;
    CTool::writeInt(i, -2);
    EXPECT_EQ(bytesOf(i), (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFE}));
    std::ostringstream l;
    CTool::writeLong(l, 1);
    EXPECT_EQ(bytesOf(l), (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0, 1}));
    std::ostringstream b;
    // Only the low eight bits are written, so 0x1FF becomes 0xFF.
    CTool::writeByte(b, 0x1FF);
    const unsigned char data[] = {7, 8, 9};
    // Offset first, then count: from index 1, two bytes.
    CTool::writeBytes(b, data, 1, 2);
    EXPECT_EQ(bytesOf(b), (std::vector<unsigned char>{0xFF, 8, 9}));
}

TEST(CToolWriters, RoundTripThroughReaders) {
    std::ostringstream out;
    CTool::writeShort(out, -12345);
    CTool::writeInt(out, 123456789);
    CTool::writeLong(out, -9876543210LL);
    auto in = streamOf(bytesOf(out));
    EXPECT_EQ(CTool::readShort(in), -12345);
    EXPECT_EQ(CTool::readInt(in), 123456789);
    EXPECT_EQ(CTool::readLong(in), -9876543210LL);
    // All 14 bytes are used up by now, so one more read is what sets end of file.
    CTool::readByte(in);
    EXPECT_TRUE(in.eof());
}

// The scale is 32 pixels to the metre: 64 / 32 = 2 and -16 / 32 = -0.5.
TEST(CToolGeometry, MetresAndPixels) {
    b2Vec2 m = CTool::toMeters(eng::Point(64, -16));
    EXPECT_FLOAT_EQ(m.x, 2.0f);
    EXPECT_FLOAT_EQ(m.y, -0.5f);
    eng::Point p = CTool::toPixels(b2Vec2(2.0f, -0.5f));
    EXPECT_FLOAT_EQ(p.x, 64.0f);
    EXPECT_FLOAT_EQ(p.y, -16.0f);
}

// The comparison is strict on all four sides: x must lie between 10 and 110, y between 20 and 70,
// with the limits themselves outside.
TEST(CToolGeometry, RectangleBordersAreOutside) {
    const eng::Point origin(10, 20);
    const eng::Size size(100, 50);
    struct Case {
        eng::Point point;
        bool inside;
    } cases[] = {
        {{50, 40}, true},  {{10, 40}, false},        {{110, 40}, false},        {{50, 20}, false},
        {{50, 70}, false}, {{10.01f, 20.01f}, true}, {{109.99f, 69.99f}, true}, {{9, 40}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTool::isPointInZone(c.point, origin, size), c.inside) << c.point.x << "," << c.point.y;
}

TEST(CToolGeometry, CircleBorderIsOutside) {
    const eng::Point centre(100, 100);
    EXPECT_FALSE(CTool::isPointInZone(eng::Point(110, 100), centre, 10));
    // Offsets of 6 and 8 give a distance of exactly 10, so this point lies on the border off the
    // axes.
    EXPECT_FALSE(CTool::isPointInZone(eng::Point(106, 108), centre, 10));
    EXPECT_TRUE(CTool::isPointInZone(eng::Point(109.99f, 100), centre, 10));
    EXPECT_TRUE(CTool::isPointInZone(centre, centre, 1));
    // With radius 0 not even the centre is inside, as its distance of 0 is not below 0.
    EXPECT_FALSE(CTool::isPointInZone(centre, centre, 0));
}
