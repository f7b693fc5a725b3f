#pragma once
// The kit every floor uses: music and effects that honour the player's
// switches ("MySoundOn", "MyMusicOn"), and the session clock. The shell's
// jobs (the server information request, the free offer and the network
// boxes) are CNetworkKit's.
#include <string>

#include "engine/base/Ref.h"

// The sound table: the sound files at indices 0..58, then the item names
// (item 0 to item 6) at indices 59..65.
constexpr int KIT_SOUND_FILE_COUNT = 59;
constexpr int KIT_ITEM_NAME_COUNT = 7;
constexpr int KIT_SOUND_COUNT = KIT_SOUND_FILE_COUNT + KIT_ITEM_NAME_COUNT;

class QPLKit : public eng::Ref {
public:
    static QPLKit* sharedKit();
    static void purgeSharedKit();
    bool init();

    // Entry `index` of the sound table ("bubble_fire1.mp3" .. the item
    // names); "" outside 0..65.
    static const char* soundName(int index);

    static void playBackgroundMusic(const char* file, bool loop);
    static void stopBackgroundMusic();
    // The effect id, or -1 (all bits set) when effects are switched off.
    static unsigned playEffect(const char* file);

    double sessionStart = 0;
    double sessionLength = 0;
    double totalTime = 0;
    // The analytics session has been started for this kit (the first server
    // information request starts it).
    bool analyticsStarted = false;

private:
    QPLKit() = default;
};
