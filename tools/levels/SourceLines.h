#pragma once
// The build tools' text sources read line by line: "#" starts a comment that
// runs to the end of its line, lines with nothing else are skipped, and the
// first line with a problem stops the reading with "line N: <problem>".
// Header-only, like the sources that use it.
#include <sstream>
#include <string>

namespace levels {

// Calls `handle(line, lineNo)` (lines counted from 1, comment cut off) for
// every line that holds more than spaces; `handle` returns "" or what is
// wrong with the line. False, with `error` set, at the first problem.
template <typename Handle>
bool forEachSourceLine(const std::string& text, std::string& error, Handle handle) {
    std::istringstream in(text);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\n\v\f\r") == std::string::npos) continue;
        const std::string problem = handle(line, lineNo);
        if (!problem.empty()) {
            error = "line " + std::to_string(lineNo) + ": " + problem;
            return false;
        }
    }
    return true;
}

// The same for sources whose lines start with a key word: `handle(key,
// words, lineNo)` gets the first word and a stream of the rest.
template <typename Handle>
bool forEachKeyedLine(const std::string& text, std::string& error, Handle handle) {
    return forEachSourceLine(text, error, [&](const std::string& line, int lineNo) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        return handle(key, words, lineNo);
    });
}

}  // namespace levels
