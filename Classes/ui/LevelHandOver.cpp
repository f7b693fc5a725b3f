/*
 * Forwards each message between the map and the level screen to a callback held in one shared set,
 * through a helper that logs when the callback is empty. The passed-level flag is the only other
 * state and involves no callback.
 */
#include "ui/LevelHandOver.h"

#include <utility>

#include "engine/base/Log.h"

namespace {
LevelHandOver::Receivers g_receivers;
bool g_levelPassed = false;

// Calls `receiver` with `args`, or logs that nobody takes `what`.
template <class Receiver, class... Args>
void pass(const Receiver& receiver, const char* what, Args... args) {
    if (receiver)
        receiver(args...);
    else
        eng::log("LevelHandOver: no scene manager takes %s", what);
}
}  // namespace

// Replaces the whole set at once, so a member left empty in the new set drops its message even if
// it was set before.
void LevelHandOver::setReceivers(Receivers receivers) { g_receivers = std::move(receivers); }

void LevelHandOver::levelChosen(int bubbleCount, int targetScore) {
    pass(g_receivers.levelChosen, "the chosen level", bubbleCount, targetScore);
}

void LevelHandOver::startLevel(int level, const int* itemCount, const int* bagSlot) {
    pass(g_receivers.startLevel, "the level start", level, itemCount, bagSlot);
}

void LevelHandOver::mapBuilding() { pass(g_receivers.mapBuilding, "the map's building"); }

void LevelHandOver::backToMap() { pass(g_receivers.backToMap, "the way back to the map"); }

void LevelHandOver::openOnArrival(int level) { pass(g_receivers.openOnArrival, "the level to open", level); }

void LevelHandOver::rememberStageAward(int stage) { pass(g_receivers.rememberStageAward, "the stage award", stage); }

// Gives a reference, so callers both read and clear the flag through it.
bool& LevelHandOver::levelPassed() { return g_levelPassed; }
