// The level's art as the level screen loads it: every frame animation with
// its frame count and pace, frames of one animation sharing one size (a
// sprite changing size mid-animation would jump), no missing picture logged
// by a level load, and the out-of-bubbles offer document.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/CActor.h"
#include "engine/controls/Button.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/LabelAtlas.h"
#include "level/CGameScene.h"
#include "shell/CSceneManager.h"
#include "ui/CUINodeCache.h"
#include "support/TestHost.h"

namespace {

TestHost::Options quiet() {
    TestHost::Options options;
    options.pixels = false;
    return options;
}

struct AnimationArt {
    const char* name;
    int frames;
    float delay;
};

// Names, frame counts and seconds per frame as the level screen caches them.
const AnimationArt kLevelAnimations[] = {
    {"dog_appear", 9, 0.05f},    {"dog_disappear", 7, 0.05f}, {"dog_happy", 3, 0.2f},      {"dog_sad", 3, 0.2f},
    {"fatty", 6, 0.05f},         {"smoke", 6, 0.1f},          {"thunder", 5, 0.1f},        {"bubble_break0", 6, 0.05f},
    {"bubble_break1", 6, 0.05f}, {"bubble_break2", 6, 0.05f}, {"bubble_break3", 6, 0.05f}, {"bubble_break4", 6, 0.05f},
    {"bubble_break5", 6, 0.05f}, {"top_star", 4, 0.05f},
};

// Atlases the code loads on its own (the bomb with its item, the second
// launcher on the second map): atlas, frame prefix, frame count.
struct StripArt {
    const char* atlas;
    const char* prefix;
    int frames;
};
const StripArt kOtherStrips[] = {
    {"bubble_bomb.plist", "bubble_bomb", 12},
    {"fatty_2.plist", "fatty_2", 6},
};

CActor* pictureAt(const std::string& frame, const eng::Point& at, int z) {
    CActor* actor = CActor::actorWithFrame(KIND_PLAIN, z, eng::SpriteFrameCache::shared().spriteFrameByName(frame));
    if (actor) actor->setPosition(at);
    return actor;
}

void expectOneSize(const std::vector<eng::SpriteFrame*>& frames, const std::string& what) {
    ASSERT_FALSE(frames.empty()) << what;
    const eng::Size first = frames.front()->contentSize();
    EXPECT_GT(first.width, 0) << what;
    for (eng::SpriteFrame* frame : frames) {
        EXPECT_EQ(frame->contentSize().width, first.width) << what;
        EXPECT_EQ(frame->contentSize().height, first.height) << what;
    }
}

}  // namespace

TEST(LevelArt, LevelLoadCachesEveryAnimationWithItsFramesAndPace) {
    TestHost host(quiet());
    CGameScene* screen = CGameScene::sharedScene();
    screen->setLevel(0, 25, 1500);
    CSceneManager::sharedSceneManager()->nextScene(screen);
    host.step(3);

    for (const AnimationArt& art : kLevelAnimations) {
        eng::Animation* animation = eng::AnimationCache::shared().animationByName(art.name);
        ASSERT_NE(animation, nullptr) << art.name;
        EXPECT_EQ(static_cast<int>(animation->frames().size()), art.frames) << art.name;
        EXPECT_FLOAT_EQ(animation->delayPerUnit(), art.delay) << art.name;
        expectOneSize(animation->frames(), art.name);
    }
    // The frame shown before the dog goes and after it is gone, and the
    // launcher's first frame.
    EXPECT_NE(eng::SpriteFrameCache::shared().spriteFrameByName("dog_sad.png"), nullptr);
    EXPECT_NE(eng::SpriteFrameCache::shared().spriteFrameByName("fatty0.png"), nullptr);

    for (const std::string& line : host.logLines()) {
        EXPECT_EQ(line.find("is missing"), std::string::npos) << line;
        EXPECT_EQ(line.find("no sprite frame"), std::string::npos) << line;
    }
}

TEST(LevelArt, StripsLoadedOnDemandHoldEveryFrame) {
    TestHost host(quiet());
    for (const StripArt& art : kOtherStrips) {
        ASSERT_TRUE(eng::SpriteFrameCache::shared().addSpriteFramesWithFile(art.atlas)) << art.atlas;
        std::vector<eng::SpriteFrame*> frames;
        for (int i = 0; i < art.frames; ++i) {
            const std::string name = std::string(art.prefix) + std::to_string(i) + ".png";
            eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(name);
            EXPECT_NE(frame, nullptr) << name;
            if (frame) frames.push_back(frame);
        }
        expectOneSize(frames, art.atlas);
    }
    // The two launcher sets share one box, so either stands at the launcher
    // point the same way.
    ASSERT_TRUE(eng::SpriteFrameCache::shared().addSpriteFramesWithFile("fatty.plist"));
    eng::SpriteFrame* first = eng::SpriteFrameCache::shared().spriteFrameByName("fatty0.png");
    eng::SpriteFrame* second = eng::SpriteFrameCache::shared().spriteFrameByName("fatty_20.png");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->contentSize().width, second->contentSize().width);
    EXPECT_EQ(first->contentSize().height, second->contentSize().height);
}

// The offer over level 1 as the out-of-bubbles state shows it: the document
// with its timer ring and countdown at tag 2, over the loaded field, in a
// Latin, a CJK and a long-worded language.
class LevelArtOfferShot : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelArtOfferShot, OutOfBubblesOfferOverLevelOne) {
    TestHost::Options options;
    options.lang = GetParam();
    TestHost host(options);
    CGameScene* screen = CGameScene::sharedScene();
    screen->setLevel(0, 25, 1500);
    CSceneManager::sharedSceneManager()->nextScene(screen);
    host.step(3);
    host.stepSeconds(1.2f);

    eng::Node* offer = CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/fail_tip.ccbi", screen, "fail_tip");
    ASSERT_NE(offer, nullptr);
    for (int tag : {0, 1, 2}) EXPECT_NE(offer->getChildByTag(tag), nullptr) << tag;
    EXPECT_NE(dynamic_cast<eng::Button*>(offer->getChildByTag(0)), nullptr);
    EXPECT_NE(dynamic_cast<eng::Button*>(offer->getChildByTag(1)), nullptr);
    const eng::Point timerAt = offer->getChildByTag(2)->getPosition();
    if (eng::Sprite* ring = eng::Sprite::create("times_up.png")) {
        ring->setPosition(timerAt);
        offer->addChild(ring);
    }
    if (eng::LabelAtlas* count = eng::LabelAtlas::create("10", "number0.png", 12, 17, '.')) {
        count->setAnchorPoint(eng::Point(0.5f, 0.5f));
        count->setPosition(timerAt);
        count->setScale(2.0f);  // as the screen draws it
        offer->addChild(count);
    }
    if (!offer->getParent()) screen->addChild(offer, 30);
    host.step(2);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath(std::string("level1_offer_") + GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Languages, LevelArtOfferShot, ::testing::Values("en", "ja", "de"));

// The field as a player meets it, with the pieces play puts on it standing
// where the level screen puts them: the loaded bubble over the launcher,
// the waiting bubble in the swap ring, five aim dots, the dog, a pop and
// the thunder under the ceiling.
TEST(LevelArtShot, FieldWithQueueDogPopAndThunder) {
    TestHost host;
    CGameScene* screen = CGameScene::sharedScene();
    screen->setLevel(0, 25, 1500);
    CSceneManager::sharedSceneManager()->nextScene(screen);
    host.step(3);
    host.stepSeconds(1.2f);

    const eng::Point firing(160, 170);
    CActor::AllocActor(KIND_BUBBLE, 3, firing, -9);
    if (CActor* next = CActor::AllocActor(KIND_BUBBLE, 1, eng::Point(160, 55), 11)) next->setScale(0.7f);
    // The five dots of an aim 60 degrees up to the right, as bank 1 frames.
    const eng::Point dir(0.5f, 0.866f);
    float along = 34.4f, step = 20, scale = 0.4f;
    for (int i = 0; i < 5; ++i) {
        if (CActor* dot = CActor::AllocActor(KIND_BUBBLE, 3, firing + dir * along, 0))
            dot->setScale(scale + (i % 3 == 0 ? 0.1f : 0));
        step = std::min(step + 10, 40.0f);
        along += step;
        scale -= 0.02f;
    }
    pictureAt("dog_appear8.png", eng::Point(28, 180), -12);
    pictureAt("bubble_break31.png", eng::Point(250, 330), 10);
    pictureAt("thunder1.png", eng::Point(160, 480 - 44.4f), 1);
    host.step(2);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("level1_field_art")));
}
