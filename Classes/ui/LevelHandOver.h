#pragma once
// What the world map and the level screen hand each other. Neither screen
// includes the other: each tells the hand-over, and the scene manager (which
// sets the receivers when it starts) passes it on to the other screen. A
// message with no receiver set is dropped with a log line.
#include <functional>

class LevelHandOver {
public:
    struct Receivers {
        // The map: a level marker was tapped; its budget and three-star score.
        std::function<void(int bubbleCount, int targetScore)> levelChosen;
        // The map: Play in the level start dialog; the level (1000.. for a
        // monthly stage) and the items chosen (use counts by item id, the
        // item of each bag slot), then the level screen is shown.
        std::function<void(int level, const int* itemCount, const int* bagSlot)> startLevel;
        // The map is being built: a star count above 2 left on the level
        // screen is cleared.
        std::function<void()> mapBuilding;
        // The level: the map is shown next.
        std::function<void()> backToMap;
        // The level: the map opens this level's start dialog when it arrives.
        std::function<void(int level)> openOnArrival;
        // The level: the stage award the map shows on its next visit.
        std::function<void(int stage)> rememberStageAward;
    };
    static void setReceivers(Receivers receivers);

    static void levelChosen(int bubbleCount, int targetScore);
    static void startLevel(int level, const int* itemCount, const int* bagSlot);
    static void mapBuilding();
    static void backToMap();
    static void openOnArrival(int level);
    static void rememberStageAward(int stage);

    // Set by the level result when the frontier level is passed for the
    // first time; consumed by the map as it advances the frontier, or by the
    // level screen at shutdown. The map forgets it when it is purged.
    static bool& levelPassed();
};
