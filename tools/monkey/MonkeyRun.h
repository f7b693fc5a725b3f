#pragma once
// A monkey run: the game booted headless on a fresh data directory against
// the service stand-in (127.0.0.1), played by MonkeyPlayer (or by a replay
// file of an earlier run), and checked after every frame by the ledger
// (MonkeyLedger.h) and the other checks (MonkeyChecks.h). It stops at the
// first break and says the seed, the frame and what broke; the replay file
// written as the run goes holds every step up to there.
#include <cstdint>
#include <string>

struct MonkeyOptions {
    uint32_t seed = 1;
    long frames = 20000;    // frames to play (with --minutes: at most)
    double minutes = 0;     // wall-clock minutes to play; 0 = by frames alone
    std::string replayOut;  // the replay file; empty = "monkey-SEED.txt" here
    std::string replayIn;   // play this replay file instead of the monkey
    bool pixels = false;    // draw the frames (slower); the default draws nothing
    std::string lang = "en";
    bool verbose = false;  // the game's log on stderr as it goes
    bool showHelp = false;
};

// False (with `error` set) on an unknown option or a bad value.
bool parseMonkeyOptions(int argc, char** argv, MonkeyOptions& options, std::string& error);
const char* monkeyUsage();

// Runs the monkey and prints what it did; the exit status: 0 the checks
// held, 1 a check broke, 2 the run could not be set up.
int runMonkey(const MonkeyOptions& options);
