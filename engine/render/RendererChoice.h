#pragma once
// Which SDL renderer a window draws with. `Auto` takes the accelerated
// renderer with vsync, unless the only GL on offer rasterises in software
// (a virtual X server, a machine without a GPU driver): SDL's own software
// renderer then draws the same picture for a fraction of the CPU.
#include <string>

namespace eng {

enum class RendererChoice { Auto, Accelerated, Software };

// "auto", "accelerated" or "software"; false for anything else.
bool parseRendererChoice(const std::string& text, RendererChoice& out);
const char* rendererChoiceName(RendererChoice choice);

// True for the GL_RENDERER strings of rasterisers that run on the CPU
// (llvmpipe, softpipe, swrast, Mesa's "Software Rasterizer", ...).
bool isSoftwareRasterizer(const std::string& glRendererName);

}  // namespace eng
