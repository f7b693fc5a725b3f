// Ninjas over the baskets: every shot that joins the cluster brings one to a
// free place (special on every third of a run) or upgrades a normal one;
// a shot that removes nothing sends one away, special ones first. Bubbles
// bouncing off a ninja gain its bonus (the contact listener's).
#include <vector>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "actors/CScene.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "level/CGameScene.h"
#include "kit/QPLKit.h"

namespace {

constexpr int GRADE_NORMAL = 1, GRADE_SPECIAL = 2;
constexpr int BADGE_TAG = 1;
constexpr float BADGE_Y = 45;
constexpr float SLIDE_SECONDS = 1.5f;
constexpr float TOP_OFFSET = 30;
constexpr int HELP_NORMAL_NINJA = 101, HELP_SPECIAL_NINJA = 102;
constexpr int NINJA_Z = -1;
// placePoint is indexed with slot numbers of the scene, so a table of another length must stop the
// build.
static_assert(sizeof(BubbleGeometry::NINJA_PLACES) / sizeof(BubbleGeometry::NINJA_PLACES[0]) ==
              CGameScene::NINJA_PLACES);

eng::Point placePoint(int s) {
    return eng::Point(static_cast<float>(BubbleGeometry::NINJA_PLACES[s].x),
                      static_cast<float>(BubbleGeometry::NINJA_PLACES[s].y));
}

// An empty place is not special, so a null pointer is a valid argument.
bool isSpecial(const CActor* ninja) { return ninja && ninja->m_grade == GRADE_SPECIAL; }

// The list must not be empty, since the remainder by a size of 0 is undefined; the callers test
// for that first.
int pick(const std::vector<int>& candidates) {
    return candidates[eng::Random::next() % static_cast<uint32_t>(candidates.size())];
}

void addBadge(CActor* ninja, bool special) {
    eng::Sprite* badge = eng::Sprite::create(NINJA_BADGE_IMAGES[special ? 1 : 0]);
    if (!badge) return;
    badge->setPosition(ninja->getContentSize().width / 2, BADGE_Y);
    // The tag is how ninjaUpgrade finds the old badge to take it off.
    badge->setTag(BADGE_TAG);
    badge->runAction(CGameScene::blinkForever());
    ninja->addChild(badge, 0);
}

}  // namespace

void CGameScene::updateNinjaAppear(int combo) {
    // While a tip about a ninja is up, the ninjas stay as they are; the tip for the special one is
    // tied to an actor.
    if (m_helpId == HELP_NORMAL_NINJA || m_helpId == HELP_SPECIAL_NINJA) return;
    std::vector<int> special, normal, empty;
    for (int s = 0; s < NINJA_PLACES; ++s) {
        if (!m_ninjaSlots[s])
            empty.push_back(s);
        else if (isSpecial(m_ninjaSlots[s]))
            special.push_back(s);
        else
            normal.push_back(s);
    }
    // A combo below 1 sends one ninja away, a special one if there is any. With no ninja on the
    // field nothing happens.
    if (combo < 1) {
        if (!special.empty())
            ninjaLeave(pick(special));
        else if (!normal.empty())
            ninjaLeave(pick(normal));
        return;
    }
    // Combos 3, 6, 9 and so on bring a special ninja, and with the immortal ninja item chosen each
    // arrival is special. This matters just while a place is free: with all places taken a normal
    // ninja is upgraded at any combo, and when all are special nothing changes.
    const bool specialTurn = combo % 3 == 0 || m_itemCount[ITEM_IMMORTAL_NINJA] != -1;
    if (!empty.empty())
        ninjaArrive(pick(empty), specialTurn);
    else if (!normal.empty())
        ninjaUpgrade(pick(normal));
}

void CGameScene::ninjaArrive(int place, bool special) {
    // The picture set the level loaded (the stage of the level played).
    const std::string picture = special ? "ninja_special00.png" : eng::format("ninja%d0.png", m_field.m_ninjaPicture);
    eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(picture);
    if (!frame) eng::log("CGameScene: no sprite frame %s", picture.c_str());
    CActor* ninja = CActor::actorWithFrame(KIND_NINJA, NINJA_Z, frame);
    if (!ninja) return;
    ninja->setAnchorPoint(eng::Point(0.5f, 0.5f));
    ninja->m_score = static_cast<int>(param(2) * param(0));
    ninja->setState(2);
    ninja->m_grade = special ? GRADE_SPECIAL : GRADE_NORMAL;
    addBadge(ninja, special);
    // The place counts as taken from now on, while the ninja is still sliding in, so a second one
    // cannot be sent there.
    m_ninjaSlots[place] = ninja;
    // A child of the ninja, so it travels with it. Anchored at its lower left corner, it rises
    // from the ninja's middle and is drawn behind it.
    if (eng::Sprite* line = eng::Sprite::create("ninjaLine.png")) {
        line->setAnchorPoint(eng::Point(0, 0));
        line->setPosition(ninja->getContentSize().width / 2, ninja->getContentSize().height / 2);
        ninja->addChild(line, -1);
    }
    const eng::Point target = placePoint(place);
    // Starts near the top of the screen with the x of its place, so the slide is straight down.
    ninja->setPosition(target.x, winSize.height - TOP_OFFSET);
    eng::Animation* animation = eng::AnimationCache::shared().animationByName(special ? "ninja_special" : "ninja");
    if (animation)
        ninja->runAction(
            eng::Sequence::createWith(eng::MoveTo::create(SLIDE_SECONDS, target), eng::Animate::create(animation)));
    else
        ninja->runAction(eng::MoveTo::create(SLIDE_SECONDS, target));
    eng::log("CGameScene: a %s ninja comes to place %d", special ? "special" : "normal", place);
    QPLKit::playEffect("ninja_appear.mp3");
}

// Changes the actor in place, so the pointer in the slot stays valid and the ninja keeps its
// position and any slide under way.
void CGameScene::ninjaUpgrade(int place) {
    CActor* ninja = m_ninjaSlots[place];
    if (!ninja) return;
    // The old badge goes before the new one is added below; otherwise both would blink on top of
    // each other.
    ninja->removeChildByTag(BADGE_TAG, true);
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName("ninja_special00.png"))
        ninja->setDisplayFrame(frame);
    ninja->m_grade = GRADE_SPECIAL;
    ninja->m_score = static_cast<int>(param(3));
    eng::log("CGameScene: the ninja at place %d turns special", place);
    // The smoke runs on an actor of its own at the place, so the ninja's actions are not
    // disturbed.
    if (CActor* holder = CActor::AllocActor(KIND_PLAIN, -1, placePoint(place), 0)) {
        holder->m_effect = 5;  // removes itself when its animation ends
        if (eng::Animation* smoke = eng::AnimationCache::shared().animationByName("smoke"))
            holder->runAction(eng::Animate::create(smoke));
    }
    addBadge(ninja, true);
    eng::UserDefault& store = eng::UserDefault::shared();
    // The tip is shown once per player, remembered in the stored flag. If another tip is up, the
    // flag stays unset and a later upgrade can still show it.
    if (!store.getBoolForKey("SPECIAL_NINJA_APPEAR", false) && m_helpId == -1) {
        setHelpStep(HELP_SPECIAL_NINJA, ninja);
        store.setBoolForKey("SPECIAL_NINJA_APPEAR", true);
        store.flush();
    }
}

void CGameScene::ninjaLeave(int place) {
    CActor* ninja = m_ninjaSlots[place];
    if (!ninja) return;
    // A ninja may be sent off while still sliding in; without this the old move and the new one
    // would both pull at it.
    ninja->stopAllActions();
    ninja->runAction(
        eng::MoveTo::create(SLIDE_SECONDS, eng::Point(ninja->getPositionX(), winSize.height - TOP_OFFSET)));
    // With its body gone, bubbles no longer bounce off the ninja as it slides out.
    ninja->removeBody();
    ninja->setState(3);
    // The slot is freed at once, so a new ninja may come to this place while the old one is still
    // on its way up.
    m_ninjaSlots[place] = nullptr;
    eng::log("CGameScene: the ninja at place %d leaves", place);
    QPLKit::playEffect("ninja_disappear.mp3");
}
