// PNG decoding: the shipped pictures' form (rows unfiltered or filtered by
// the row above) and every other PNG give the same pixels a PNG means.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ImageDecoder.h"

using namespace eng;

namespace {

void putBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
    putBigEndian(out, crc);
}

struct Picture {
    int width = 7, height = 3;     // a group of four pixels and a rest
    int channels = 4;              // 4: RGBA, 3: RGB
    std::vector<uint8_t> filters;  // one a row: 0 none, 1 left, 2 above
    std::string extraChunk;        // before the data, e.g. "tRNS"
    std::string extraData;
    int dataChunks = 1;    // the compressed data split over this many chunks
    bool garbled = false;  // bytes of the compressed data overwritten (checksums still right)

    // Each channel changes from row to row by its own step, so the rows
    // filtered by the row above hold different bytes for each channel.
    uint8_t sample(int x, int y, int c) const {
        return static_cast<uint8_t>(37 * x + (71 + 29 * c) * y + 53 * c + 11 * x * y);
    }

    std::string file() const {
        std::string rows;
        for (int y = 0; y < height; ++y) {
            const uint8_t filter = filters[y];
            rows.push_back(static_cast<char>(filter));
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c) {
                    int value = sample(x, y, c);
                    if (filter == 1 && x > 0) value -= sample(x - 1, y, c);
                    if (filter == 2 && y > 0) value -= sample(x, y - 1, c);
                    rows.push_back(static_cast<char>(static_cast<uint8_t>(value)));
                }
        }
        uLongf length = compressBound(rows.size());
        std::string packed(length, '\0');
        compress(reinterpret_cast<Bytef*>(&packed[0]), &length, reinterpret_cast<const Bytef*>(rows.data()),
                 rows.size());
        packed.resize(length);
        if (garbled)
            for (size_t i = 2; i < packed.size() - 4; i += 3) packed[i] = static_cast<char>(0xFF);

        std::string png("\x89PNG\r\n\x1A\n", 8), header;
        putBigEndian(header, static_cast<uint32_t>(width));
        putBigEndian(header, static_cast<uint32_t>(height));
        header += std::string{8, static_cast<char>(channels == 4 ? 6 : 2), 0, 0, 0};
        putChunk(png, "IHDR", header);
        if (!extraChunk.empty()) putChunk(png, extraChunk.c_str(), extraData);
        const size_t piece = packed.size() / dataChunks + 1;
        for (size_t at = 0; at < packed.size(); at += piece) putChunk(png, "IDAT", packed.substr(at, piece));
        putChunk(png, "IEND", "");
        return png;
    }

    // The pixel a decoder must give, as native 0xAARRGGBB; `transparent`
    // is the one RGB colour a tRNS chunk makes see-through.
    uint32_t expected(int x, int y, const uint8_t* transparent = nullptr) const {
        const uint8_t r = sample(x, y, 0), g = sample(x, y, 1), b = sample(x, y, 2);
        uint32_t a = channels == 4 ? sample(x, y, 3) : 255;
        if (transparent && r == transparent[0] && g == transparent[1] && b == transparent[2]) a = 0;
        return (a << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
};

bool decode(const std::string& png, std::vector<uint32_t>& pixels, std::string& error) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(png.data());
    ImageHeader header;
    if (!readImageHeader(bytes, png.size(), header, error)) return false;
    pixels.assign(size_t(header.width) * size_t(header.height), 0);
    return decodePng(bytes, png.size(), header, pixels.data(), error);
}

TEST(ImageDecoderTest, EveryFormOfAPngGivesThePixelsItHolds) {
    // The colour of pixel (1, 1) of the RGB picture, made see-through by a tRNS chunk.
    Picture probe;
    probe.channels = 3;
    const uint8_t key[3] = {probe.sample(1, 1, 0), probe.sample(1, 1, 1), probe.sample(1, 1, 2)};
    const std::string keyChunk{0, static_cast<char>(key[0]), 0, static_cast<char>(key[1]),
                               0, static_cast<char>(key[2])};

    struct Case {
        const char* what;
        int channels;
        std::vector<uint8_t> filters;
        const char* extraChunk;
        std::string extraData;
        int dataChunks;
    };
    const Case cases[] = {
        {"RGBA, rows by the row above (the shipped form)", 4, {0, 2, 2}, "", "", 1},
        {"RGB, rows by the row above", 3, {0, 2, 2}, "", "", 1},
        {"RGBA, unfiltered rows", 4, {0, 0, 0}, "", "", 1},
        {"RGBA, the data over several chunks", 4, {2, 2, 0}, "", "", 3},
        {"RGBA with a row filtered by its left neighbour", 4, {0, 1, 2}, "", "", 1},
        {"RGB with a transparent colour", 3, {0, 2, 2}, "tRNS", keyChunk, 1},
        {"RGBA with a side chunk", 4, {0, 2, 2}, "tEXt", std::string("Comment\0made by a test", 22), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture picture;
        picture.channels = c.channels;
        picture.filters = c.filters;
        picture.extraChunk = c.extraChunk;
        picture.extraData = c.extraData;
        picture.dataChunks = c.dataChunks;
        std::vector<uint32_t> pixels;
        std::string error;
        ASSERT_TRUE(decode(picture.file(), pixels, error)) << error;
        const bool keyed = std::string(c.extraChunk) == "tRNS";
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                EXPECT_EQ(pixels[size_t(y * picture.width + x)], picture.expected(x, y, keyed ? key : nullptr))
                    << x << "," << y;
    }
}

TEST(ImageDecoderTest, DamagedPictureDataIsRefusedWithAReason) {
    struct Case {
        const char* what;
        Picture picture;
        size_t cut;  // bytes cut from the end, 0: none
    };
    Picture garbled;
    garbled.filters = {0, 2, 2};
    garbled.garbled = true;
    Picture cutShort;
    cutShort.filters = {0, 2, 2};
    Picture unknownFilter;
    unknownFilter.filters = {0, 7, 2};
    const Case cases[] = {
        {"compressed data that is no deflate stream", garbled, 0},
        {"a file that stops inside its data", cutShort, 30},
        {"a row with a filter no PNG has", unknownFilter, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string png = c.picture.file();
        png.resize(png.size() - c.cut);
        std::vector<uint32_t> pixels;
        std::string error;
        EXPECT_FALSE(decode(png, pixels, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
