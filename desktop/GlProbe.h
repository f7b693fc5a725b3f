#pragma once
// Learns which GL a window would draw with by asking a short-lived copy of
// the program (`glimmerdrops --probe-gl`), so that a GL that rasterises on
// the CPU is found without loading its driver (tens of megabytes that stay
// mapped once loaded) into the game's own process.
#include <string>

// The GL_RENDERER name the child found; empty when it found none, failed,
// or gave no answer within a few seconds.
std::string probeGlInChildProcess();

// What the child runs: prints the GL_RENDERER name of a hidden GL window
// (nothing when there is none) and returns the exit status.
int runGlProbe();
