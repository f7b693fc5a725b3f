// The shooter queue of the level-play screen: the loaded bubble at the
// firing point and the next one waiting below it, their colours chosen from
// those on the field with a limit on runs of one colour, and the swap.
#include <vector>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "actors/CScene.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Animation.h"
#include "level/CGameScene.h"
#include "platform/CAppFlurry.h"
#include "kit/QPLKit.h"

namespace BG = BubbleGeometry;

namespace {

constexpr int QUEUE_Z = -9;
constexpr float NEXT_SCALE = 0.7f;
constexpr float MOVE_UP_SECONDS = 0.2f;
constexpr int HELP_SWAP_BUBBLE = 2;

eng::Point at(const BG::FieldPoint& p) { return eng::Point(static_cast<float>(p.x), static_cast<float>(p.y)); }

bool isColour(int type) { return type >= 0 && type < BUBBLE_COLOURS; }

// Lists the colours with a positive count in ascending order: {0, 3, 0, 1, 0, 0} gives {1, 3}.
// Callers use positions in this list, not colour numbers, for their modulo picks.
std::vector<int> offeredColours(const int offered[6]) {
    std::vector<int> colours;
    for (int c = 0; c < BUBBLE_COLOURS; ++c)
        if (offered[c] > 0) colours.push_back(c);
    return colours;
}

uint32_t gameRandom() { return eng::Random::next(); }

// False while the bubble is still moving up, which createBubble uses to tell a newly promoted
// bubble from one already loaded.
bool atFiringPoint(const CActor* bubble) { return bubble->getPosition() == at(BG::FIRING_POINT); }

}  // namespace

// Index 0 of the queue is the loaded bubble and index 1 the next one. Returns null for a missing
// or empty queue.
CActor* CGameScene::loadedBubble() const {
    return m_shooterQueue && !m_shooterQueue->empty() ? m_shooterQueue->at<CActor>(0) : nullptr;
}

// Restores full size and starts the move at the launcher point, wherever the bubble was before.
void CGameScene::moveUpToFiringPoint(CActor* bubble) {
    bubble->setScale(1.0f);
    bubble->setPosition(at(BG::LAUNCHER_POINT));
    bubble->runAction(eng::MoveTo::create(MOVE_UP_SECONDS, at(BG::FIRING_POINT)));
}

// Adds a new waiting bubble and promotes the one that waited. When none are left to make, it
// settles the remaining bubble at the firing point and returns that one. Null means no queue,
// nothing left, or no room for another actor.
CActor* CGameScene::createBubble(bool check) {
    if (!m_shooterQueue) return nullptr;
    if (totalBubbleNum < 1) {
        CActor* loaded = loadedBubble();
        if (!loaded) return nullptr;
        // Must run before the position is set below. A bubble already in place is skipped, since
        // checking it again would count it twice towards the colour run.
        if (check && !atFiringPoint(loaded)) checkBubbleType(loaded);
        // A move still running would go on changing the position set here.
        loaded->stopAllActions();
        loaded->setScale(1.0f);
        loaded->setPosition(at(BG::FIRING_POINT));
        return loaded;
    }
    int colour = static_cast<int>(eng::Random::below(BUBBLE_COLOURS));
    if (m_curLevel == 0 && totalBubbleNum == m_bubbleCount) {
        // The first bubble of the first level has the level's designed colour 0.
        colour = bubbleRndIndex % BUBBLE_COLOURS;
        // Keeps the run check from replacing the designed colour.
        check = false;
    }
    // Done before the new bubble joins, while index 0 is the one that waited: [A] becomes [A, B]
    // with A moving up.
    if (CActor* waiting = loadedBubble()) moveUpToFiringPoint(waiting);
    CActor* bubble = CActor::AllocActor(KIND_BUBBLE, colour, at(BG::WAITING_POINT), QUEUE_Z);
    if (!bubble) {
        eng::log("CGameScene: the level container is full, no bubble for the shooter");
        return nullptr;
    }
    bubble->setScale(NEXT_SCALE);
    bubble->setState(BUBBLE_STATE_SHOT);
    // Waiting bodies stay static until fired, so that nothing passing wakes
    // them and gravity pulls them out of the launcher.
    if (bubble->m_body) bubble->m_body->SetType(b2_staticBody);
    m_shooterQueue->addObject(bubble);
    // Reduced only once the bubble exists, so a failed allocation uses nothing up.
    totalBubbleNum -= 1;
    // The bubble is already in the queue here, so the check can also recolour it as the waiting
    // one.
    if (check) checkBubbleType(bubble);
    return bubble;
}

// Fills checkTypesNum with the colours on offer, then recolours queued bubbles whose colour isn't
// among them. Early levels offer only the bottom line's colours, until the current run reaches
// MAX_MATCH_NUM; then the whole field counts.
void CGameScene::checkBubbleChange() {
    CPlayField& field = m_field;
    if (m_curLevel < MATCH_BOTTOM_TYPE_LEVEL && rndTypeNum < MAX_MATCH_NUM) {
        for (int& n : checkTypesNum) n = 0;
        if (m_bubbleList) {
            for (eng::Ref* r : *m_bubbleList) {
                const CActor* b = static_cast<const CActor*>(r);
                if (b->isStatus(STATUS_POPPED | STATUS_FALLING) || !isColour(b->m_type)) continue;
                if (b->getPositionY() == field.bottomLineY) checkTypesNum[b->m_type] += 1;
            }
        }
    } else {
        for (int c = 0; c < BUBBLE_COLOURS; ++c) checkTypesNum[c] = field.bubbleTypeNum[c];
    }
    const std::vector<int> colours = offeredColours(checkTypesNum);
    const int k = static_cast<int>(colours.size());
    // With no colours on offer the queue stays as it is; this also keeps the modulo below from
    // dividing by zero.
    if (k == 0 || !m_shooterQueue) return;
    for (size_t m = 0; m < m_shooterQueue->count() && m < 2; ++m) {
        CActor* b = m_shooterQueue->at<CActor>(m);
        const int c = b->m_type;
        if (!isColour(c) || checkTypesNum[c] > 0) continue;
        // In early levels the loaded bubble keeps its colour while any such bubble is on the
        // field, even if none is on the bottom line. The waiting bubble has no such protection.
        const bool recolour = m_curLevel >= MATCH_BOTTOM_TYPE_LEVEL || m == 1 || field.bubbleTypeNum[c] < 1;
        // The replacement is fixed, not random: colour 3 with {1, 4} on offer takes position 3 % 2
        // = 1, so it becomes 4.
        if (recolour) b->setType(colours[static_cast<size_t>(c % k)]);
    }
}

// Limits runs of one colour. `preType` and `runLength` carry the run from call to call and
// describe the returned colour, so the caller must keep them. With a single colour on offer a run
// can't be broken and simply grows.
int CGameScene::runCheckedColour(int type, const int offered[6], int& preType, int& runLength, uint32_t (*draw)()) {
    const std::vector<int> colours = offeredColours(offered);
    const int k = static_cast<int>(colours.size());
    if (type == preType) {
        if (k >= 2) {
            const uint32_t r = draw() % 101;
            // The draw is 0 to 100 inclusive, so a percentage of 50 would let 51 of 101 values
            // repeat. A run at its limit ends whatever was drawn.
            const bool stays = r <= static_cast<uint32_t>(MATCH_PERCENT) && runLength < MAX_MATCH_NUM;
            if (!stays) {
                int j = 0;
                for (int i = 0; i < k; ++i)
                    if (colours[static_cast<size_t>(i)] == type) j = i;
                // The step is 1 to k - 1, so it can't lead back to position j. For {0, 2, 5} and
                // type 2, j is 1; a step of 2 gives (1 + 2) % 3 = 0, colour 0.
                const int s = static_cast<int>(draw() % static_cast<uint32_t>(k - 1)) + 1;
                type = colours[static_cast<size_t>((j + s) % k)];
                runLength = 0;
            }
        }
    } else {
        runLength = 0;
    }
    preType = type;
    runLength += 1;
    return type;
}

void CGameScene::checkBubbleType(CActor* bubble) {
    if (!bubble) return;
    // Refreshes the counts used below and may already recolour this bubble, so its type is read
    // only afterwards.
    checkBubbleChange();
    const int type = runCheckedColour(bubble->m_type, checkTypesNum, rndPreType, rndTypeNum, gameRandom);
    if (type != bubble->m_type) bubble->setType(type);
}

void CGameScene::swapBubble() {
    eng::log("swap bubble..........");
    // A swap needs both bubbles and a shooter ready to fire; with one bubble left nothing happens.
    if (!isState(GAME_STATE_NORMAL) || !allowFire || !m_shooterQueue || m_shooterQueue->count() != 2) return;
    CActor* loaded = m_shooterQueue->at<CActor>(0);
    CActor* next = m_shooterQueue->at<CActor>(1);
    // Refused while the loaded bubble is still moving, since that move would pull it away from the
    // waiting point.
    if (loaded->numberOfRunningActions() > 0) return;
    next->setPosition(at(BG::WAITING_POINT));
    loaded->setPosition(at(BG::WAITING_POINT));
    loaded->setScale(NEXT_SCALE);
    moveUpToFiringPoint(next);
    // The extra reference keeps the bubble alive between leaving the array and rejoining it at the
    // end, which turns [A, B] into [B, A].
    loaded->retain();
    m_shooterQueue->removeObject(loaded);
    m_shooterQueue->addObject(loaded);
    loaded->release();
    if (fattyActor && fattyActor->numberOfRunningActions() == 0)
        if (eng::Animation* fatty = eng::AnimationCache::shared().animationByName("fatty"))
            fattyActor->runAction(eng::Animate::create(fatty));
    QPLKit::playEffect("swap_bubble.mp3");
    CAppFlurry::sharedAppFlurry()->swapBubbleCount += 1;
    if (m_helpId == HELP_SWAP_BUBBLE) helpStepNext(true);
}
