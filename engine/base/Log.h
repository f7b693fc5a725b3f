#pragma once
// printf-style debug log. Every line goes to stderr unless silenced and to the
// installed sink, so tests can capture what the game wrote.
#include <functional>
#include <string>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Installs a sink that receives every line (without its newline); pass an empty
// function to remove it. `echo` decides whether lines still reach stderr.
void setLogSink(LogSink sink, bool echo = true);

// printf into a std::string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace eng
