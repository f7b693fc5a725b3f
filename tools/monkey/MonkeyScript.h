#pragma once
// What the monkey did, step by step, and its replay file. The file is a
// touch recording (docs/formats.md) whose frames count the monkey's frames
// across every launch of the run; the steps that are not touches sit on
// lines the game's own reader skips as comments:
//
//   #! 120 away 600             background; 600 s pass on the device and the
//                               service; foreground
//   #! 300 kill                 the game is killed (nothing saved on the way
//                               out) and started again on the same data
//   #! 301 quit                 an orderly quit, and started again
//   #! 400 escape               the back key
//   #! 410 store twice 90       the sandbox store answers ok|fail|never|twice,
//                               90 frames after each request
//   #! 420 ads fail             the ad space answers ok|fail|never
//   #! 430 network off          the network reported on|off
//   #! 440 salelog free_coins m-7   a sale log waits on the service (a second
//                               copy when that id still waits there)
//   #! 450 fault garbage        the service's next answer (gd_service's script names)
//   #! 460 removals ignored     the service ignores|keeps removal requests
//
// A step's frame is the number of frames already run when it happened, as
// for a touch; steps of one frame keep their order in the file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/TouchRecording.h"

struct MonkeyStep {
    enum class Kind { Touch, Escape, Away, Kill, Quit, Store, Ads, Network, SaleLog, Fault, Removals };
    Kind kind = Kind::Touch;
    long frame = 0;
    RecordedTouch touch;  // Touch (its frame is the step's)
    std::string word;     // Store, Ads, Network, SaleLog (the product), Fault, Removals
    std::string text;     // SaleLog: the id
    long number = 0;      // Away: seconds; Store: frames to the answer

    static MonkeyStep touchStep(const RecordedTouch& touch);
    static MonkeyStep of(Kind kind, long frame, std::string word = {}, long number = 0, std::string text = {});
};

// The step's line in the replay file.
std::string formatStep(const MonkeyStep& step);

// A replay file read back: the seed of the run and every step in order.
struct MonkeyScript {
    uint32_t seed = 0;
    bool hasSeed = false;
    long endFrame = -1;
    std::vector<MonkeyStep> steps;

    // False (and a log line) when the file cannot be read; a bad line is
    // logged with its number and skipped, as the touch recording's are.
    bool read(const std::string& path);
};

// Writes the replay file as the run goes, one flushed line a step, so a run
// stopped by a sanitizer keeps every step up to its last frame.
class MonkeyScriptWriter {
public:
    MonkeyScriptWriter() = default;
    ~MonkeyScriptWriter();
    MonkeyScriptWriter(const MonkeyScriptWriter&) = delete;
    MonkeyScriptWriter& operator=(const MonkeyScriptWriter&) = delete;

    bool open(const std::string& path, uint32_t seed);
    void write(const MonkeyStep& step);
    void comment(const std::string& text);
    void finish(long frames);  // the exit line; closes the file

private:
    void line(const std::string& text);
    std::FILE* m_file = nullptr;
};
