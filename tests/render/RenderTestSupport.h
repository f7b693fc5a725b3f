#pragma once
// Small helpers for the renderer, texture, atlas and audio tests: captured
// log lines and solid-colour images (and the shared temporary directory).
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "support/TempDir.h"

namespace rendertest {

using ::TempDir;

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        eng::setLogSink([this](const std::string& line) { m_lines.push_back(line); }, false);
    }
    ~LogCapture() { eng::setLogSink(nullptr, true); }
    bool contains(const std::string& part) const {
        for (const auto& line : m_lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

// RGBA bytes of a width x height image, each pixel from `colorAt(x, y)` (y from the top).
template <typename F>
std::vector<uint8_t> rgbaImage(int width, int height, F colorAt) {
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            eng::Color4B c = colorAt(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    return pixels;
}

inline std::vector<uint8_t> solidImage(int width, int height, eng::Color4B color) {
    return rgbaImage(width, height, [color](int, int) { return color; });
}

// Writes an image file as PNG, returns its path.
template <typename F>
std::string writePng(const TempDir& dir, const std::string& name, int width, int height, F colorAt) {
    std::vector<uint8_t> pixels = rgbaImage(width, height, colorAt);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(surface, dir.file(name).c_str());
    SDL_FreeSurface(surface);
    return dir.file(name);
}

inline bool near(const eng::Color4B& a, const eng::Color4B& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

inline std::string describe(const eng::Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

}  // namespace rendertest
