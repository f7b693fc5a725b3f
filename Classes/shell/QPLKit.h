#pragma once
// The kit every screen uses: music and effects that honour the player's
// switches ("MySoundOn", "MyMusicOn"), the session clock, the server
// information request and the free coins / free gems offer.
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

    static void getServerInfo(bool atLaunch);
    static bool showFree() { return true; }
    static void getFree(const char* adSpace, bool flag);
    static void getFreeSuccess();
    static void getFreeFailed();

    // Before anything that needs the network (free offers, purchases), named
    // by `request` (the product id or the ad space). One request at a time:
    // while another one waits for its answer behind the waiting box, this
    // one is refused with a log line (false, nothing shown). Otherwise, with
    // a connection, opens the touch-swallowing waiting box
    // "NETWORK_CONNECTING" over the current screen and returns true; without
    // one opens the error box "NetworkConnectAlert" and returns false.
    static bool openNetworkBox(const std::string& request);
    // The request the waiting box waits for, "" when none.
    static const std::string& waitingRequest();
    // The answer came: the box closes and the next request may start.
    static void closeWaitingBox();

    double sessionStart = 0;
    double sessionLength = 0;
    double totalTime = 0;

private:
    QPLKit() = default;
};
