/*
 * Holds the one shared kit object and the table of sound names, and passes music and effects on to
 * the audio engine. Both play calls read the player's switch from UserDefault first, so a changed
 * switch counts from the next sound on and does not stop what is already playing.
 */
#include "kit/QPLKit.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

namespace {

QPLKit* g_kit = nullptr;

// The order is fixed by the callers' indices: item i sits at 59 + i, so item 2 is entry 61. An
// entry added in the middle moves the ones behind it, and a list shorter than KIT_SOUND_COUNT
// would leave null pointers at its end.
const char* const SOUND_TABLE[KIT_SOUND_COUNT] = {
    "bubble_fire1.mp3",
    "bubble_fire2.mp3",
    "bubble_fire3.mp3",
    "bubble_collide.mp3",
    "edge_collide.mp3",
    "bubble_break01.mp3",
    "bubble_break02.mp3",
    "bubble_break03.mp3",
    "bubble_break04.mp3",
    "bubble_break05.mp3",
    "drop_basket01.mp3",
    "drop_basket02.mp3",
    "drop_basket03.mp3",
    "surprise_01.mp3",
    "surprise_02.mp3",
    "final_fire.mp3",
    "map_bg.mp3",
    "level_select.mp3",
    "button.mp3",
    "thunder.mp3",
    "item_select.mp3",
    "stage1.mp3",
    "stage2.mp3",
    "stage3.mp3",
    "ninja_jump01.mp3",
    "ninja_jump02.mp3",
    "ninja_jump03.mp3",
    "ninja_jump04.mp3",
    "ninja_jump05.mp3",
    "ninja_jump06.mp3",
    "ninja_jump07.mp3",
    "ninja_jump08.mp3",
    "ninja_jump09.mp3",
    "ninja_jump10.mp3",
    "payment_succeed.mp3",
    "swap_bubble.mp3",
    "coin_break.mp3",
    "bubble_bomb.mp3",
    "ice_break.mp3",
    "pulse_fire.mp3",
    "ninja_appear.mp3",
    "ninja_disappear.mp3",
    "not_enough_coins.mp3",
    "virus_break.mp3",
    "rainbow_break.mp3",
    "game_win.mp3",
    "game_failed.mp3",
    "score_star.mp3",
    "level_star1.mp3",
    "level_star2.mp3",
    "level_star3.mp3",
    "level_score.mp3",
    "award_coins.mp3",
    "open_level.mp3",
    "open_stage.mp3",
    "readygo.mp3",
    "dog_happy.mp3",
    "dog_sad.mp3",
    "spider_virus.mp3",
    // The item names follow the sounds in the same table.
    "item_add_bubbles",
    "item_bomb_bubble",
    "item_pulse_bubble",
    "item_rainbow_bubble",
    "item_double_score",
    "item_immortal_ninja",
    "item_long_aim_line",
};

}  // namespace

// Made on the first call. After purgeSharedKit the next call makes a new kit, with its clock
// fields back at 0.
QPLKit* QPLKit::sharedKit() {
    if (!g_kit) {
        g_kit = new QPLKit();
        g_kit->init();
    }
    return g_kit;
}

void QPLKit::purgeSharedKit() { eng::releaseAndNull(g_kit); }

bool QPLKit::init() { return true; }

const char* QPLKit::soundName(int index) {
    if (index < 0 || index >= KIT_SOUND_COUNT) return "";
    return SOUND_TABLE[index];
}

void QPLKit::playBackgroundMusic(const char* file, bool loop) {
    if (!file || !eng::UserDefault::shared().getBoolForKey("MyMusicOn")) return;
    eng::AudioEngine::shared().playBackgroundMusic(file, loop);
}

// Stopping asks no switch, so music can still be stopped after the player has turned it off.
void QPLKit::stopBackgroundMusic() { eng::AudioEngine::shared().stopBackgroundMusic(); }

// A null file gives the same -1 as effects switched off.
unsigned QPLKit::playEffect(const char* file) {
    if (!file || !eng::UserDefault::shared().getBoolForKey("MySoundOn")) return static_cast<unsigned>(-1);
    return eng::AudioEngine::shared().playEffect(file);
}
