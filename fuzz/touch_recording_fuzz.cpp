// Touch recording reader: any text reads without fault, line by line, and
// what it keeps obeys the file's rules (frames never go back, positions are
// finite, fingers in range, nothing after the exit line), and every kept
// touch written out again reads back as the same touch.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "desktop/TouchRecording.h"
#include "fuzz/FuzzSetup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    TouchRecording recording;
    int lineNumber = 0;
    for (std::string line; std::getline(text, line);) recording.addLine(line, ++lineNumber, "fuzz");
    long lastFrame = 0;
    for (const RecordedTouch& touch : recording.touches) {
        if (touch.frame < lastFrame || !std::isfinite(touch.x) || !std::isfinite(touch.y)) std::abort();
        if (touch.finger < 0 || touch.finger > TouchRecording::MAX_FINGER) std::abort();
        lastFrame = touch.frame;
        TouchRecording again;
        if (!again.addLine(TouchRecording::formatTouch(touch), 1, "again") || again.touches.size() != 1 ||
            !(again.touches[0] == touch))
            std::abort();
    }
    if (recording.endFrame >= 0 && recording.endFrame < lastFrame) std::abort();
    return 0;
}
