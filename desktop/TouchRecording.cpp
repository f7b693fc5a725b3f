/*
 * Turns touch recording text into a seed, a level, an ordered list of touches and an end frame,
 * and formats a single touch back into such a line. `read` feeds a file line by line to `addLine`,
 * which splits at white space and picks the kind of entry from the first word. Its checks compare
 * a line with what earlier lines stored, so lines have to arrive in file order. A refused line
 * changes nothing in the recording.
 */
#include "desktop/TouchRecording.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/HostOptions.h"
#include "engine/base/Log.h"

namespace {

// `out` is written only on success. errno is cleared first because strtol sets it on overflow but
// never resets it. Text such as "12x" is refused because `end` stops at the x, and empty text
// because `end` never moves.
bool parseWhole(const std::string& text, long minimum, long maximum, long& out) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < minimum || value > maximum) return false;
    out = value;
    return true;
}

bool parseCoordinate(const std::string& text, float& out) {
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // strtof also reads words such as "inf" and "nan" without setting errno, so only the isfinite
    // test keeps them out of the coordinates.
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Compares against `phaseName`, so reading and writing share one spelling of the four words.
bool parsePhase(const std::string& word, TouchPhase& phase) {
    for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
        if (word == TouchRecording::phaseName(p)) {
            phase = p;
            return true;
        }
    }
    return false;
}

// Frames past this are no run anyone recorded (about 46 hours at 60 fps):
// a replay of a larger frame would run for days without a word.
constexpr long LAST_FRAME = 10000000L;

}  // namespace

const char* TouchRecording::phaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "begin";
    case TouchPhase::Moved:
        return "move";
    case TouchPhase::Ended:
        return "end";
    case TouchPhase::Cancelled:
        return "cancel";
    }
    return "?";
}

std::string TouchRecording::formatTouch(const RecordedTouch& touch) {
    // Nine significant digits bring every float back exactly.
    char line[96];
    // Finger 0 is left out because `addLine` gives a touch of four fields finger 0. Finger 1
    // moving to (161, 238.25) at frame 121 gives "121 move 161 238.25 1".
    if (touch.finger == 0)
        std::snprintf(line, sizeof line, "%ld %s %.9g %.9g", touch.frame, phaseName(touch.phase), touch.x, touch.y);
    else
        std::snprintf(line, sizeof line, "%ld %s %.9g %.9g %d", touch.frame, phaseName(touch.phase), touch.x, touch.y,
                      touch.finger);
    return line;
}

bool TouchRecording::addLine(const std::string& line, int lineNumber, const std::string& source) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    // Comes before the exit check, so comments and blank lines stay acceptable after the exit
    // line.
    if (fields.empty() || fields[0][0] == '#') return true;

    auto skip = [&](const std::string& what) {
        eng::log("TouchRecording: %s:%d: %s, line skipped", source.c_str(), lineNumber, what.c_str());
        return false;
    };
    // An exit at frame 0 is valid, which is why "no exit yet" is -1 and the test includes 0.
    if (endFrame >= 0) return skip("entry after the exit line");

    long number = 0;
    if (fields[0] == "seed") {
        if (fields.size() != 2 || !parseWhole(fields[1], 0, 0xFFFFFFFFL, number)) return skip("bad seed");
        if (hasSeed) return skip("second seed");
        hasSeed = true;
        seed = static_cast<uint32_t>(number);
        return true;
    }
    if (fields[0] == "level") {
        if (fields.size() != 2 || !parseWhole(fields[1], 1, 9999, number) || !isLevelNumber(number))
            return skip("bad level");
        // The accepted range starts at 1, so 0 can stand for "no level line so far" without a
        // separate flag.
        if (level != 0) return skip("second level");
        level = static_cast<int>(number);
        return true;
    }

    if (!parseWhole(fields[0], 0, LAST_FRAME, number)) return skip("bad frame number '" + fields[0] + "'");
    // Equal frames pass, so several touches can share one. After a touch at frame 125, another at
    // 125 is kept and one at 124 is skipped; the exit frame is held to the same order.
    const long lastFrame = touches.empty() ? 0 : touches.back().frame;
    if (number < lastFrame)
        return skip("frame " + std::to_string(number) + " comes before frame " + std::to_string(lastFrame));
    if (fields.size() == 2 && fields[1] == "exit") {
        endFrame = number;
        return true;
    }

    RecordedTouch touch;
    touch.frame = number;
    if (fields.size() < 2 || !parsePhase(fields[1], touch.phase)) return skip("unknown touch kind");
    if (fields.size() != 4 && fields.size() != 5) return skip("a touch needs x and y (and at most a finger)");
    if (!parseCoordinate(fields[2], touch.x) || !parseCoordinate(fields[3], touch.y)) return skip("bad coordinates");
    long finger = 0;
    if (fields.size() == 5 && !parseWhole(fields[4], 0, MAX_FINGER, finger)) return skip("bad finger");
    touch.finger = static_cast<int>(finger);
    touches.push_back(touch);
    return true;
}

bool TouchRecording::read(const std::string& path) {
    std::error_code error;
    // With an error_code a failed lookup gives false instead of throwing. Directories are turned
    // away here because some systems let a stream open one.
    if (!std::filesystem::is_regular_file(path, error)) {
        eng::log("TouchRecording: %s is not a readable file", path.c_str());
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        eng::log("TouchRecording: cannot open %s", path.c_str());
        return false;
    }
    int lineNumber = 0;
    // The result is ignored because `addLine` has already logged the refusal. Numbers start at 1.
    for (std::string line; std::getline(in, line);) addLine(line, ++lineNumber, path);
    eng::log("TouchRecording: %s holds %d touches", path.c_str(), static_cast<int>(touches.size()));
    return true;
}
