// What the field pass means on the level-play screen: the bubbles a popped
// bubble costs or gives, its effect and sound, its score, coins and fog; the
// follow-up of the pass; and the score label, bar and stars.
#include <algorithm>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "actors/CAnimation.h"
#include "actors/CScene.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Animation.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/text/LabelText.h"
#include "level/CGameScene.h"
#include "platform/CAppFlurry.h"
#include "kit/QPLKit.h"

namespace BG = BubbleGeometry;

namespace {

constexpr int VIRUS_COST = 2;
constexpr int EXTRA_GIFT = 3;
constexpr int COIN_VALUE = 50;
constexpr int EFFECT_Z = 10;
constexpr int COIN_Z = 20;
constexpr int FOG_Z = 11;
constexpr float COIN_SECONDS = 1;
constexpr float COIN_CURVE = 100;
constexpr float FOG_START_SCALE = 0.2f;
constexpr float FOG_GROW_SECONDS = 1;
constexpr int HELP_FINISH_LEVEL = 100;
// Star slots use the tags from TOP_FIRST_STAR_TAG up, one per star: star 1 is tag 2, star 3 is tag
// 4.
constexpr int TOP_SCORE_TAG = 0, TOP_BAR_TAG = 1, TOP_FIRST_STAR_TAG = 2, TOP_COINS_TAG = 6;
constexpr int EFFECT_SELF_REMOVING = 5;  // a break animation holder
constexpr int EFFECT_BOMB = 6;

eng::Point at(const BG::FieldPoint& p) { return eng::Point(static_cast<float>(p.x), static_cast<float>(p.y)); }

bool isColour(int type) { return type >= 0 && type < BUBBLE_COLOURS; }

// Starts a particle effect as a child of `screen`. A missing effect file is logged and skipped, so
// game logic never depends on the effect. With `textureOf` the particles take that actor's current
// picture; otherwise they keep the texture of the effect file.
void addParticles(eng::Node* screen, const char* file, const eng::Point& where, CActor* textureOf = nullptr) {
    eng::ParticleSystem* p = eng::ParticleSystem::create(file);
    if (!p) {
        eng::log("CGameScene: particle effect %s is missing", file);
        return;
    }
    // A negative frame or an actor without an animation has no picture to lend, so each link is
    // checked before the texture is taken.
    if (textureOf && textureOf->m_anim && textureOf->m_frame >= 0)
        if (eng::Sprite* part = textureOf->m_anim->getFrameSprite(textureOf->m_frame, 0))
            if (part->getTexture()) p->setTexture(part->getTexture(), part->getTextureRect());
    p->setAutoRemoveOnFinish(true);
    p->setPosition(where);
    screen->addChild(p, EFFECT_Z);
}

// A holder actor at `where` playing the cached animation `name` once, gone
// when it ends (without the animation it goes at its next update).
void playOnce(const char* name, const eng::Point& where, int effect) {
    CActor* holder = CActor::AllocActor(KIND_PLAIN, -1, where, EFFECT_Z);
    if (!holder) return;
    holder->m_effect = effect;
    if (eng::Animation* animation = eng::AnimationCache::shared().animationByName(name))
        holder->runAction(eng::Animate::create(animation));
}

}  // namespace

// Applies one removed bubble to the level's counters. The branches exclude each other and the
// first match wins, so a virus that costs bubbles shows only the virus effect. Score is added
// after the branches and so counts for every removed bubble, whichever branch ran. The lost and
// won sums are only collected here; passFinished shows and clears them.
void CGameScene::bubbleRemoved(CActor* b, bool topRow) {
    const bool caught = b->isStatus(STATUS_IN_BASKET);
    if (b->isStatus(STATUS_VIRUS) && !b->isStatus(STATUS_IN_BASKET | STATUS_BLASTED)) {
        // totalBubbleNum counts bubbles createBubble may still make, and stops at zero.
        // lastBubbleNum is reduced separately, because it also decides whether the queued bubbles
        // survive.
        totalBubbleNum = std::max(0, totalBubbleNum - VIRUS_COST);
        lastBubbleNum -= VIRUS_COST;
        m_lostBubbles += VIRUS_COST;
        // With lastBubbleNum at 1, a virus takes it to -1; it is set back to 0 and the shooter
        // loses its queued bubbles too.
        if (lastBubbleNum < 1) {
            lastBubbleNum = 0;
            if (m_shooterQueue) {
                for (eng::Ref* r : *m_shooterQueue) CScene::sharedScene()->DeallocActor(static_cast<CActor*>(r));
                // The array is emptied only after the loop, since removing entries while iterating
                // would upset the iteration.
                m_shooterQueue->removeAllObjects();
            }
        }
        showBubbleCount();
        addParticles(this, "virus.plist", b->getPosition());
    } else if (b->isStatus(STATUS_EXTRA_BUBBLES) && !caught) {
        // Both counters rise together, so the gift can be drawn by createBubble and is also
        // counted as remaining.
        totalBubbleNum += EXTRA_GIFT;
        lastBubbleNum += EXTRA_GIFT;
        m_wonBubbles += EXTRA_GIFT;
        showBubbleCount();
    } else if (b->m_type == BUBBLE_BOMB) {
        playOnce("bubble_bomb", b->getPosition(), EFFECT_BOMB);
        QPLKit::playEffect("bubble_bomb.mp3");
    } else if (b->m_type == BUBBLE_RAINBOW) {
        addParticles(this, "rainbow.plist", b->getPosition());
    } else {
        // A coin pays even when it lands in a basket, while the fog and the break effect are left
        // out for a caught bubble.
        if (b->m_type == BUBBLE_COIN) flyCoin(b);
        if (b->m_type == BUBBLE_FOG && !caught) {
            if (CActor* fog = CActor::actorWithFile(KIND_FOG, FOG_Z, "fog.png")) {
                fog->setPosition(b->getPosition());
                fog->setScale(FOG_START_SCALE);
                fog->runAction(eng::ScaleTo::create(FOG_GROW_SECONDS, 1));
            }
        }
        if (!caught) showBreakEffect(b);
    }

    // If another help step is active, the key stays unset, so the tip waits for a later top-row
    // removal.
    if (topRow && m_helpId == -1 && !eng::UserDefault::shared().getBoolForKey("LEVEL_TOP_STAR", false)) {
        // The key keeps the finish-level tip to the first removal of a
        // top-row bubble.
        setHelpStep(HELP_FINISH_LEVEL, b);
        eng::UserDefault::shared().setBoolForKey("LEVEL_TOP_STAR", true);
        eng::UserDefault::shared().flush();
    }

    // An item count of -1 means plain score. Any other value, zero included, doubles it: a 30
    // point bubble then adds 60.
    m_levelScore += m_itemCount[ITEM_DOUBLE_SCORE] != -1 ? 2 * b->m_score : b->m_score;
    if (caught) {
        // The clamp keeps the file name within drop_basket01 to drop_basket03: grade 0 plays 01
        // and grade 7 plays 03.
        const int grade = std::clamp(b->m_grade, 1, 3);
        QPLKit::playEffect(eng::format("drop_basket%02d.mp3", grade).c_str());
    } else if (CActor* number = CActor::AllocActor(KIND_PLAIN, -1, b->getPosition(), EFFECT_Z)) {
        number->createScoreEffect(1, b->m_score);
    }
}

// Colour bubbles have their own animation, picked by type number, so type 0 plays bubble_break0.
// Other types share one particle effect that borrows the bubble's picture, which is why the bubble
// itself is passed on.
void CGameScene::showBreakEffect(CActor* b) {
    if (isColour(b->m_type))
        playOnce(eng::format("bubble_break%d", b->m_type).c_str(), b->getPosition(), EFFECT_SELF_REMOVING);
    else
        addParticles(this, "break.plist", b->getPosition(), b);
}

// Credits the coins before making the flying picture, so the player is paid even when the actor
// can't be created.
void CGameScene::flyCoin(CActor* b) {
    m_coins += COIN_VALUE;
    CActor* coin = CActor::actorWithFile(KIND_COIN, COIN_Z, "game_coin.png");
    if (!coin) return;
    const eng::Point from = b->getPosition();
    coin->setPosition(from);
    // Without a counter to fly to, the target stays the starting point and the coin just loops
    // back.
    eng::Point target = from;
    if (gameTopLayer)
        if (eng::Node* counter = gameTopLayer->getChildByTag(TOP_COINS_TAG))
            target = counter->convertToWorldSpace(eng::Point(0, 0));
    // The curve bends towards the middle of the screen. In a 640 wide window a coin at (200, 500)
    // gets the control point (300, 400); one at x 320 or more bends left.
    const float side = from.x < winSize.width / 2 ? COIN_CURVE : -COIN_CURVE;
    const eng::Point control(from.x + side, from.y - COIN_CURVE);
    coin->runAction(eng::BezierTo::create(COIN_SECONDS, eng::BezierConfig{control, control, target}));
}

void CGameScene::showCountEffect(int value) {
    const eng::Point where = at(BG::COUNTER_POINT) + eng::Point(static_cast<float>(BG::COUNTER_EFFECT_DX), 0);
    if (CActor* number = CActor::AllocActor(KIND_PLAIN, -1, where, EFFECT_Z)) number->createScoreEffect(2, value);
}

void CGameScene::shotMissed() { CAppFlurry::sharedAppFlurry()->invalidBubbleCount += 1; }

// Closes a field pass by showing the sums bubbleRemoved collected, as one number: two viruses give
// -4. A loss takes precedence, so when both sums are set only the loss is shown. Both are then
// zeroed, or the next pass would show them again.
void CGameScene::passFinished(const FieldPassCounts& counts) {
    if (m_lostBubbles > 0) {
        showCountEffect(-m_lostBubbles);
        if (dogActor) dogActor->addStatus(STATUS_DOG_SAD);
        QPLKit::playEffect("virus_break.mp3");
    } else if (m_wonBubbles > 0) {
        showCountEffect(m_wonBubbles);
    }
    m_lostBubbles = m_wonBubbles = 0;
    if (counts.iceBroke) QPLKit::playEffect("ice_break.mp3");
    // Removed bubbles may have been the last of their colour, so the queued ones are compared with
    // the field again.
    if (counts.recheckColours) checkBubbleChange();
}

// Raises the star count step by step and never lowers it. Each test relies on the one before: with
// target 1000, score 750 and no stars, the first test gives 1, the second 2, and the third fails.
// A target of 0 gives three stars for any score from zero up.
int CGameScene::starsFor(int score, int target, int stars) {
    const double t = target;
    if (stars < 1 && score >= 0.4 * t) stars = 1;
    if (stars <= 1 && score >= 0.7 * t) stars = 2;
    if (stars <= 2 && score >= t) stars = 3;
    return stars;
}

void CGameScene::updateScoreDisplay() {
    eng::Node* top = gameTopLayer;
    if (top)
        if (auto* label = dynamic_cast<eng::LabelText*>(top->getChildByTag(TOP_SCORE_TAG)))
            label->setString(eng::format("%d", m_levelScore));
    if (auto* bar = top ? dynamic_cast<eng::Sprite*>(top->getChildByTag(TOP_BAR_TAG)) : nullptr) {
        if (eng::Texture* texture = bar->getTexture()) {
            // Limits the share to 1 so the bar can't read past its texture, and treats a target of
            // zero or less as full, which avoids dividing by zero.
            const float full =
                m_targetScore > 0 ? std::min(1.0f, static_cast<float>(m_levelScore) / m_targetScore) : 1.0f;
            const float w = static_cast<float>(texture->pixelsWide()), h = static_cast<float>(texture->pixelsHigh());
            // The bar is cropped from the right, not scaled: a 200 wide texture at half the target
            // shows its left 100 pixels.
            bar->setTextureRect(eng::Rect(0, 0, w * full, h));
        }
    }
    const int stars = starsFor(m_levelScore, m_targetScore, m_stars);
    // Visits only stars won since the last call, so each sounds once. Going from 0 to 2 fills the
    // slots with tags 2 and 3.
    for (int star = m_stars + 1; star <= stars; ++star) {
        QPLKit::playEffect("score_star.mp3");
        eng::Texture* texture = eng::TextureCache::shared().addImage("star.png");
        auto* slot = top ? dynamic_cast<eng::Sprite*>(top->getChildByTag(TOP_FIRST_STAR_TAG + star - 1)) : nullptr;
        if (slot && texture) {
            slot->setTexture(texture);
            slot->setTextureRect(
                eng::Rect(0, 0, static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh())));
        }
    }
    // Stored after the loop, which needs the old value as its start.
    m_stars = stars;
}
