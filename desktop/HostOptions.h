#pragma once
// Command-line options of the desktop program.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RendererChoice.h"

struct HostOptions {
    bool headless = false;    // no window: software rendering off screen
    bool nullRender = false;  // headless without any pixels (fast logic runs)
    long frames = -1;         // run this many frames, then quit; -1 = until closed
    std::string screenshot;   // PNG of the last frame
    std::string dataDir;      // writable directory
    std::string lang;         // device language code (en, zh, jp, de, fr, kr, it, es, ar)
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string resources;          // resource root (holds "hd/")
    int width = 640, height = 960;  // surface size in pixels
    bool online = true;             // the desktop platform reports a network connection
    int level = 0;                  // start this level (1..72, 1001..1020) after launch; 0 = title
    bool showHelp = false;

    // --- the platform side's answers ---------------------------------------------
    // Ask: the sandbox store's confirmation sheet asks the player first.
    enum class Answer { Ok, Fail, Never, Ask };
    // How the sandbox store answers a purchase. Without --store a window
    // asks (the store's sheet), while a headless run and one that records or
    // replays touches answers ok, so scripts and replays stay as they were.
    Answer store = Answer::Ok;
    Answer ads = Answer::Ok;    // how the ad space answers a free offer (ok or fail)
    std::string analyticsFile;  // append every analytics event here as a JSON line
    // Game service host:port for this run (overrides the build setting);
    // a value that is not host[:port] is logged at launch and ignored.
    std::string service;
    // --- touch replays and state dumps ---------------------------------------
    std::string recordFile;     // write every touch of the run here
    std::string replayFile;     // play the touches of this recording back
    std::string dumpStateFile;  // a JSON summary of the game at exit
    // --- the items of a --level run ------------------------------------------
    // Item ids 0..6 taken into the level; the first three fill the item
    // bag's slots in order (the level start dialog's job on the map).
    std::vector<int> items;
    // --- the autoplay player ---------------------------------------------------
    // A bot plays the level through the touch path (with --level; in a window
    // it plays on while a person watches). Headless, the run ends once the
    // level has shown its result, unless --frames says otherwise.
    bool autoplay = false;
    // The window: what draws it and whether it starts fullscreen.
    eng::RendererChoice renderer = eng::RendererChoice::Auto;
    bool fullscreen = false;
    // --- viewing scenes ----------------------------------------------------------
    // Shows this scene (see RopeDemo.h) instead of the game; empty = the game.
    std::string demo;
};

// Level numbers of the command line: 1..72, or 1001..1020 for a monthly stage.
bool isLevelNumber(long level);

// "0,1,2": item ids 0..6, each at most once, at most seven. False on
// anything else.
bool parseItemList(const char* text, std::vector<int>& items);

// False (with `error` set) on an unknown option or a bad value.
bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error);
const char* hostUsage();
