/*
 * Formats printf-style text into a std::string and, for log lines, strips trailing newlines before
 * handing the result to stderr and the installed sink.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {
namespace {
LogSink g_sink;
bool g_echo = true;

std::string vformat(const char* fmt, va_list args) {
    // Measuring consumes an argument list, so it runs on a copy and leaves `args` intact for the
    // second pass, which writes.
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (needed <= 0) return std::string();
    // One extra byte for the terminator: "abc" measures 3, the buffer holds 4 and the string takes
    // 3.
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    return std::string(buffer.data(), static_cast<size_t>(needed));
}
}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    if (g_echo) std::fprintf(stderr, "%s\n", line.c_str());
    if (g_sink) g_sink(line);
}

void setLogSink(LogSink sink, bool echo) {
    g_sink = std::move(sink);
    g_echo = echo;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    return text;
}

}  // namespace eng
