/*
 * Turns the monkey's steps into lines of text and back, so a run can be replayed.
 * MonkeyScriptWriter formats each step and appends it to the open file, while MonkeyScript::read
 * goes through a file line by line and collects the steps in file order. Marked lines are parsed
 * here; the rest go to TouchRecording, which also supplies the seed and the end frame. formatStep
 * and parseStepLine must agree on the fields of each kind and their order.
 */
#include "monkey/MonkeyScript.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "engine/base/Log.h"

namespace {

struct KindName {
    MonkeyStep::Kind kind;
    const char* name;
};
// Read in both directions, by nameOf and kindOf. Touch has no entry because its steps use the
// touch recording's format, so "#! 5 touch" is refused. A new kind needs an entry here, or it
// would be written as "touch" and skipped on reading, and a case in both switches if it carries
// arguments.
constexpr KindName kKindNames[] = {
    {MonkeyStep::Kind::Escape, "escape"},   {MonkeyStep::Kind::Away, "away"},
    {MonkeyStep::Kind::Kill, "kill"},       {MonkeyStep::Kind::Quit, "quit"},
    {MonkeyStep::Kind::Store, "store"},     {MonkeyStep::Kind::Ads, "ads"},
    {MonkeyStep::Kind::Network, "network"}, {MonkeyStep::Kind::SaleLog, "salelog"},
    {MonkeyStep::Kind::Fault, "fault"},     {MonkeyStep::Kind::Removals, "removals"},
};

const char* nameOf(MonkeyStep::Kind kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "touch";
}

bool kindOf(const std::string& name, MonkeyStep::Kind& kind) {
    for (const KindName& k : kKindNames)
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    return false;
}

constexpr const char* kStepMark = "#!";

// "#! F word [args]": the monkey's own steps.
bool parseStepLine(const std::string& line, MonkeyStep& step) {
    // The caller has already matched the two-character mark, so substr(2) stays within the line.
    std::istringstream words(line.substr(2));
    std::string name;
    if (!(words >> step.frame >> name) || step.frame < 0 || !kindOf(name, step.kind)) return false;
    switch (step.kind) {
    case MonkeyStep::Kind::Away:
        return static_cast<bool>(words >> step.number) && step.number >= 0;
    case MonkeyStep::Kind::Store:
        if (!(words >> step.word)) return false;
        // The delay is optional: with "store fail" the extraction fails and number stays 0, which
        // passes the check below.
        words >> step.number;
        return step.number >= 0;
    case MonkeyStep::Kind::SaleLog:
        return static_cast<bool>(words >> step.word >> step.text);
    case MonkeyStep::Kind::Ads:
    case MonkeyStep::Kind::Network:
    case MonkeyStep::Kind::Fault:
    case MonkeyStep::Kind::Removals:
        return static_cast<bool>(words >> step.word);
    default:
        return true;
    }
}

}  // namespace

MonkeyStep MonkeyStep::touchStep(const RecordedTouch& touch) {
    MonkeyStep step;
    step.kind = Kind::Touch;
    step.frame = touch.frame;
    // The frame is held twice, and formatStep passes on only the touch, so changing step.frame
    // alone would not reach the file.
    step.touch = touch;
    return step;
}

MonkeyStep MonkeyStep::of(Kind kind, long frame, std::string word, long number, std::string text) {
    MonkeyStep step;
    step.kind = kind;
    step.frame = frame;
    step.word = std::move(word);
    step.number = number;
    step.text = std::move(text);
    return step;
}

std::string formatStep(const MonkeyStep& step) {
    if (step.kind == MonkeyStep::Kind::Touch) return TouchRecording::formatTouch(step.touch);
    std::string line = std::string(kStepMark) + " " + std::to_string(step.frame) + " " + nameOf(step.kind);
    switch (step.kind) {
    case MonkeyStep::Kind::Away:
        return line + " " + std::to_string(step.number);
    case MonkeyStep::Kind::Store:
        return line + " " + step.word + " " + std::to_string(step.number);
    case MonkeyStep::Kind::SaleLog:
        return line + " " + step.word + " " + step.text;
    case MonkeyStep::Kind::Ads:
    case MonkeyStep::Kind::Network:
    case MonkeyStep::Kind::Fault:
    case MonkeyStep::Kind::Removals:
        return line + " " + step.word;
    default:
        return line;
    }
}

bool MonkeyScript::read(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        eng::log("MonkeyScript: cannot read %s", path.c_str());
        return false;
    }
    // The touch lines go through the touch recording's own reader, one at a
    // time, so the steps keep the file's order.
    TouchRecording touches;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        // Tested before the touch reader sees the line, since that reader takes it for a comment
        // and the step would be lost.
        if (text.rfind(kStepMark, 0) == 0) {
            MonkeyStep step;
            if (parseStepLine(text, step))
                steps.push_back(step);
            else
                eng::log("MonkeyScript: %s:%d: not a step, line skipped", path.c_str(), number);
            continue;
        }
        // A line yields a step only if the touch list grew; seed, exit and comment lines leave it
        // as it was.
        const size_t before = touches.touches.size();
        touches.addLine(text, number, path);
        if (touches.touches.size() > before) steps.push_back(MonkeyStep::touchStep(touches.touches.back()));
    }
    hasSeed = touches.hasSeed;
    seed = touches.seed;
    endFrame = touches.endFrame;
    return true;
}

// Closes a file that finish never reached; such a replay has no exit line.
MonkeyScriptWriter::~MonkeyScriptWriter() {
    if (m_file) std::fclose(m_file);
}

bool MonkeyScriptWriter::open(const std::string& path, uint32_t seed) {
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) return false;
    line("# gd_monkey replay: touches as in a touch recording, the monkey's other steps on #! lines");
    line("seed " + std::to_string(seed));
    return true;
}

void MonkeyScriptWriter::write(const MonkeyStep& step) { line(formatStep(step)); }

void MonkeyScriptWriter::comment(const std::string& text) { line("# " + text); }

void MonkeyScriptWriter::finish(long frames) {
    if (!m_file) return;
    line(std::to_string(frames) + " exit");
    std::fclose(m_file);
    // Cleared so that the destructor does not close the file again and later writes do nothing.
    m_file = nullptr;
}

void MonkeyScriptWriter::line(const std::string& text) {
    if (!m_file) return;
    std::fputs(text.c_str(), m_file);
    std::fputc('\n', m_file);
    // Empties the C library's buffer, which an abort would otherwise discard.
    std::fflush(m_file);
}
