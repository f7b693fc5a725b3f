/*
 * Appends touches to a text file, flushing after each line. open() must succeed before write() and
 * finish() have any effect; without a file both do nothing. m_failed remembers the first write
 * error, so a full disk gives one log line instead of one per touch.
 */
#include "desktop/TouchRecorder.h"

#include "engine/base/Log.h"

TouchRecorder::~TouchRecorder() {
    if (m_file) std::fclose(m_file);
}

bool TouchRecorder::open(const std::string& path, uint32_t seed, int level) {
    // Opening again closes the earlier file without an exit line.
    if (m_file) std::fclose(m_file);
    m_path = path;
    m_failed = false;
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        eng::log("TouchRecorder: cannot create %s", path.c_str());
        return false;
    }
    writeLine("# glimmerdrops touches: <frame> begin|move|end|cancel <x> <y> [finger]");
    writeLine("seed " + std::to_string(seed));
    if (level != 0) writeLine("level " + std::to_string(level));
    // The file can exist and the result still be false, when writing the head failed.
    return !m_failed;
}

void TouchRecorder::write(const RecordedTouch& touch) {
    if (m_file) writeLine(TouchRecording::formatTouch(touch));
}

void TouchRecorder::finish(long framesRun) {
    if (!m_file) return;
    writeLine(std::to_string(framesRun) + " exit");
    if (std::fclose(m_file) != 0 && !m_failed) eng::log("TouchRecorder: could not finish %s", m_path.c_str());
    m_file = nullptr;
}

void TouchRecorder::writeLine(const std::string& line) {
    const bool written = std::fprintf(m_file, "%s\n", line.c_str()) >= 0 && std::fflush(m_file) == 0;
    if (!written && !m_failed) {
        m_failed = true;
        eng::log("TouchRecorder: writing %s failed, the recording is incomplete", m_path.c_str());
    }
}
