#pragma once
// The summary of a run that `--dump-state` writes at exit: which screen is
// shown and its state; on the level screen the level's score, stars, shots
// left and the bubbles on the field, counted by bubble type and each as
// "type x y" (the place to 0.01), whether it was won, its target and
// bubble budget; and the record's economy. Two runs with
// the same seed and the same touches give the same text.
#include <string>

#include <json/json.h>

namespace StateDump {
Json::Value summary(long framesRun);
// The summary as indented JSON with sorted keys.
std::string toText(const Json::Value& summary);
// Writes the summary of the running game to `path`; false (and a log line)
// when it cannot be written.
bool write(const std::string& path, long framesRun);
}  // namespace StateDump
