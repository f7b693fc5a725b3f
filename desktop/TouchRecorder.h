#pragma once
// Writes the touches of a run to a touch recording file (TouchRecording.h),
// one line per touch as it happens, so a run that ends abruptly keeps what
// was recorded until then.
#include <cstdint>
#include <cstdio>
#include <string>

#include "desktop/TouchRecording.h"

class TouchRecorder {
public:
    TouchRecorder() = default;
    ~TouchRecorder();
    TouchRecorder(const TouchRecorder&) = delete;
    TouchRecorder& operator=(const TouchRecorder&) = delete;

    // Creates `path` and writes the head: the seed and, when not 0, the level
    // of the run. False (and a log line) when the file cannot be created.
    bool open(const std::string& path, uint32_t seed, int level);
    bool isOpen() const { return m_file != nullptr; }
    void write(const RecordedTouch& touch);
    // The exit line after `framesRun` frames; closes the file.
    void finish(long framesRun);

private:
    void writeLine(const std::string& line);

    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;
};
