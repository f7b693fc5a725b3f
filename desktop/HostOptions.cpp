/*
 * Turns the command line into a HostOptions, going through the arguments once from left to right.
 * Small parsers check numbers, sizes, answers and item lists, and write their result only when the
 * whole text is acceptable. The main loop matches each argument by name, fetches a value where the
 * option takes one, and stops at the first problem with a message in `error`. One default, the
 * store's answer, depends on several options together and is settled after the loop.
 */
#include "desktop/HostOptions.h"

#include "desktop/RopeDemo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// strtol reports overflow through errno but never clears it, hence the reset before the call. The
// end pointer catches the rest: for "12x" it stops at the x, and for an empty text it does not
// move, so both are refused and `out` keeps its value.
bool parseLong(const char* text, long minimum, long& out) {
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < minimum) return false;
    out = value;
    return true;
}

// "640x960" converts to 640, 'x' and 960, while "640x" yields only two conversions and is refused.
// Each side must lie in 64..8192, limits included, and neither output is written unless both pass.
bool parseSize(const char* text, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0;
    if (std::sscanf(text, "%d%c%d", &a, &x, &b) != 3 || (x != 'x' && x != 'X')) return false;
    if (a < 64 || b < 64 || a > 8192 || b > 8192) return false;
    w = a;
    h = b;
    return true;
}

// The store also answers "never" and "ask"; the ad space only ok or fail.
bool parseAnswer(const char* text, bool store, HostOptions::Answer& out) {
    if (!std::strcmp(text, "ok"))
        out = HostOptions::Answer::Ok;
    else if (!std::strcmp(text, "fail"))
        out = HostOptions::Answer::Fail;
    else if (store && !std::strcmp(text, "never"))
        out = HostOptions::Answer::Never;
    else if (store && !std::strcmp(text, "ask"))
        out = HostOptions::Answer::Ask;
    else
        return false;
    return true;
}

// The file option of touch replays and state dumps that `arg` names, or null.
std::string* replayFileOption(const char* arg, HostOptions& o) {
    // Handing back the field's address lets a single branch of parseHostOptions store the value
    // for these options. The pointer is good only as long as `o` lives.
    if (!std::strcmp(arg, "--record")) return &o.recordFile;
    if (!std::strcmp(arg, "--replay")) return &o.replayFile;
    if (!std::strcmp(arg, "--dump-state")) return &o.dumpStateFile;
    return nullptr;
}

}  // namespace

bool parseItemList(const char* text, std::vector<int>& items) {
    // Collected in a local list, so a refused text leaves the caller's `items` as they were. "2,0"
    // gives 2, then 0, in that order, which matters because the first ids fill the bag's slots.
    std::vector<int> out;
    const char* at = text;
    while (*at) {
        // Ids are single digits: for "10" the 1 is taken, then the 0 stands where a comma or the
        // end must be, and the list is refused.
        if (*at < '0' || *at > '6') return false;
        const int id = *at - '0';
        // Refusing repeats also bounds the list: with ids 0 to 6 it cannot grow past seven
        // entries.
        for (int seen : out)
            if (seen == id) return false;
        out.push_back(id);
        ++at;
        if (*at == ',') {
            ++at;
            // A comma promises another id, so "0," is refused here instead of ending the loop as a
            // complete list.
            if (!*at) return false;
        } else if (*at) {
            return false;
        }
    }
    // An empty text skips the loop altogether and is caught here.
    if (out.empty()) return false;
    items = out;
    return true;
}

// Both ranges include their ends, and the gap between them is invalid: 72 and 1001 pass, 73 and
// 1000 do not.
bool isLevelNumber(long level) { return (level >= 1 && level <= 72) || (level >= 1001 && level <= 1020); }

const char* hostUsage() {
    return "usage: glimmerdrops [options]\n"
           "  --headless          render off screen (no window)\n"
           "  --null-render       headless without drawing any pixels\n"
           "  --frames N          run N frames, then quit\n"
           "  --screenshot FILE   write the last frame as PNG\n"
           "  --data DIR          writable directory (record and settings)\n"
           "  --lang CODE         device language: en zh jp de fr kr it es ar\n"
           "  --seed N            seed of the random source\n"
           "  --resources DIR     resource root (the directory holding hd/)\n"
           "  --size WxH          surface size in pixels (default 640x960)\n"
           "  --online            report a network connection to the game (the default)\n"
           "  --level N           start level N (1..72, or 1001..1020 for a monthly stage)\n"
           "  --items I,J,...     take items I, J, ... (ids 0..6) into the --level run;\n"
           "                      the first three fill the item bag\n"
           "  --offline           report no network connection\n"
           "  --store ask|ok|fail|never\n"
           "                      how the sandbox store answers a purchase: ask shows its\n"
           "                      confirmation sheet first (default in a window; headless,\n"
           "                      recording or replaying the default is ok)\n"
           "  --ads ok|fail       how the ad space answers a free offer (default ok)\n"
           "  --analytics FILE    also append every analytics event to FILE as JSON lines\n"
           "  --service HOST:PORT game service to talk to (e.g. a local stand-in)\n"
           "  --record FILE       write every touch of the run to FILE\n"
           "  --replay FILE       play the touches recorded in FILE back\n"
           "  --dump-state FILE   write a JSON summary of the game to FILE at exit\n"
           "  --autoplay          a bot plays the level given with --level (headless: until its result)\n"
           "  --renderer MODE     auto (default), accelerated or software\n"
           "  --fullscreen        start fullscreen (F11 switches while playing)\n"
           "  --demo NAME         show a viewing scene instead of the game (rope)\n"
           "  --help              this text\n";
}

// When an option is repeated the later one wins, as with --online and --offline. On failure the
// fields set by earlier arguments keep their new values, so `o` is only complete when the result
// is true.
bool parseHostOptions(int argc, char** argv, HostOptions& o, std::string& error) {
    // Remembers an explicit --store so that the default chosen after the loop does not replace it.
    // The choice waits until then because --headless, --record and --replay may stand anywhere:
    // with no options at all the store becomes Ask, with --headless it stays Ok.
    bool storeGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Captures `i` by reference and moves it on, so the loop does not read the value again as
        // an option. The next argument is taken as it stands, even when it starts with dashes.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = std::string("missing value for ") + arg;
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (!std::strcmp(arg, "--headless")) {
            o.headless = true;
        } else if (!std::strcmp(arg, "--null-render")) {
            o.headless = o.nullRender = true;
        } else if (!std::strcmp(arg, "--online")) {
            o.online = true;
        } else if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            // Parsing goes on after this flag, so a bad option further along still makes the call
            // fail.
            o.showHelp = true;
        } else if (!std::strcmp(arg, "--frames")) {
            if (!value(v)) return false;
            // The minimum of 0 keeps -1, the field's mark for running until closed, out of reach
            // of the command line. The comma expression sets `error` and then returns false.
            if (!parseLong(v, 0, o.frames)) return error = "bad --frames value", false;
        } else if (!std::strcmp(arg, "--seed")) {
            long seed = 0;
            if (!value(v)) return false;
            if (!parseLong(v, 0, seed) || seed > 0xFFFFFFFFL) return error = "bad --seed value", false;
            o.seed = static_cast<uint32_t>(seed);
            // Lets the reader of the options tell an explicit seed of 0 from no seed, as both
            // leave 0 in `seed`.
            o.seedGiven = true;
        } else if (!std::strcmp(arg, "--size")) {
            if (!value(v)) return false;
            if (!parseSize(v, o.width, o.height)) return error = "bad --size value (WxH)", false;
        } else if (!std::strcmp(arg, "--level")) {
            long level = 0;
            if (!value(v)) return false;
            if (!parseLong(v, 1, level) || !isLevelNumber(level))
                return error = "bad --level value (1..72 or 1001..1020)", false;
            o.level = static_cast<int>(level);
        } else if (!std::strcmp(arg, "--screenshot")) {
            if (!value(v)) return false;
            o.screenshot = v;
        } else if (!std::strcmp(arg, "--data")) {
            if (!value(v)) return false;
            o.dataDir = v;
        } else if (!std::strcmp(arg, "--lang")) {
            if (!value(v)) return false;
            o.lang = v;
        } else if (!std::strcmp(arg, "--resources")) {
            if (!value(v)) return false;
            o.resources = v;
            // --- the platform side's answers ---
        } else if (!std::strcmp(arg, "--offline")) {
            o.online = false;
        } else if (!std::strcmp(arg, "--store")) {
            if (!value(v)) return false;
            if (!parseAnswer(v, true, o.store)) return error = "bad --store value (ask, ok, fail or never)", false;
            storeGiven = true;
        } else if (!std::strcmp(arg, "--ads")) {
            if (!value(v)) return false;
            if (!parseAnswer(v, false, o.ads)) return error = "bad --ads value (ok or fail)", false;
        } else if (!std::strcmp(arg, "--analytics")) {
            if (!value(v)) return false;
            o.analyticsFile = v;
        } else if (!std::strcmp(arg, "--service")) {
            if (!value(v)) return false;
            o.service = v;
        } else if (std::string* file = replayFileOption(arg, o)) {
            if (!value(v)) return false;
            *file = v;
        } else if (!std::strcmp(arg, "--renderer")) {
            if (!value(v)) return false;
            if (!eng::parseRendererChoice(v, o.renderer))
                return error = "bad --renderer value (auto, accelerated or software)", false;
        } else if (!std::strcmp(arg, "--items")) {
            if (!value(v)) return false;
            if (!parseItemList(v, o.items)) return error = "bad --items value (item ids 0..6, e.g. 0,1,2)", false;
            // --- the autoplay player ---
        } else if (!std::strcmp(arg, "--autoplay")) {
            o.autoplay = true;
        } else if (!std::strcmp(arg, "--fullscreen")) {
            o.fullscreen = true;
            // --- viewing scenes ---
        } else if (!std::strcmp(arg, "--demo")) {
            if (!value(v)) return false;
            // Checked while parsing, so that a wrong name is answered with the known ones before
            // anything starts.
            if (!RopeDemo::isKnown(v))
                return error = std::string("bad --demo value (") + RopeDemo::knownNames() + ")", false;
            o.demo = v;
        } else {
            error = std::string("unknown option ") + arg;
            return false;
        }
    }
    // A player at a window meets the store's own sheet, as on a phone.
    if (!storeGiven && !o.headless && o.recordFile.empty() && o.replayFile.empty()) o.store = HostOptions::Answer::Ask;
    return true;
}
