#pragma once
// Command-line options of the desktop program.
#include <cstdint>
#include <string>

#include "engine/render/RendererChoice.h"

struct HostOptions {
    bool headless = false;      // no window: software rendering off screen
    bool nullRender = false;    // headless without any pixels (fast logic runs)
    long frames = -1;           // run this many frames, then quit; -1 = until closed
    std::string screenshot;     // PNG of the last frame
    std::string dataDir;        // writable directory
    std::string lang;           // device language code (en, zh, jp, de, fr, kr, it, es, ar)
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string resources;      // resource root (holds "hd/")
    int width = 640, height = 960;  // surface size in pixels
    bool online = false;        // the desktop platform reports a network connection
    int level = 0;              // start this level (1..72, 1001..1020) after launch; 0 = title
    bool showHelp = false;

    // The window: what draws it and whether it starts fullscreen.
    eng::RendererChoice renderer = eng::RendererChoice::Auto;
    bool fullscreen = false;
};

// False (with `error` set) on an unknown option or a bad value.
bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error);
const char* hostUsage();
