#pragma once
// What one level of play holds outside the play field: the shooter queue's
// counts and colour run, the fixed actors, the signs and tips on screen,
// the aim line's animation, the result's count-up and the button lock.
// The level screen holds one and replaces it with a fresh one when a level
// starts, so nothing of the last level reaches the next; each member starts
// at its value here.
#include "engine/base/Geometry.h"
#include "ui/ButtonLock.h"

class CActor;
namespace eng {
class Node;
class Ref;
class Sprite;
}  // namespace eng

struct LevelState {
    eng::Size winSize;
    CActor* m_fireBubble = nullptr;
    int lastBubbleNum = 0;
    int totalBubbleNum = 0;
    int bubbleRndIndex = 0;
    bool gameWin = false;
    bool allowFire = true;
    CActor* bgActor = nullptr;
    CActor* swapBubbleActor = nullptr;
    CActor* fattyActor = nullptr;
    CActor* bubbleNumActor = nullptr;
    CActor* dogActor = nullptr;
    eng::Node* gameTopLayer = nullptr;
    int helpStep = -1;
    int fireDelayTime = 0;
    bool showFireArraw = false;
    int arrowIndex = 0;
    int checkTypesNum[6] = {};
    int rndPreType = -1;
    int rndTypeNum = 0;
    int offsetY = 0;
    int offsetMoveY = 0;
    int readyStep = -1;
    eng::Sprite* spriteReady = nullptr;
    eng::Sprite* spriteGo = nullptr;
    eng::Sprite* winTipSprite = nullptr;
    float failTimesUp = 10;
    eng::Node* lblTimesUp = nullptr;
    CActor* thunderActor = nullptr;
    float helpStepTime = 0;
    bool helpPause = false;
    eng::Node* helpTipFrame = nullptr;
    eng::Node* helpTipLabel = nullptr;
    eng::Node* helpTipSprite = nullptr;
    // The tip was set while the player aimed: it shows when the finger lifts.
    bool tipWithheld = false;
    // The tip has been placed once: from then on it stays where it is while
    // that place is free.
    bool tipPlaced = false;
    int balanceScore = 0;
    int balanceStar = 0;
    int balanceCoins = 0;
    // The best score before this result: the dialog shows it until the
    // count-up passes it.
    int bestBefore = 0;
    // The finale runs several update steps to a drawn frame.
    bool fastFinale = false;
    bool gsomeButtonClicked = false;
    eng::Ref* gclickedButton = nullptr;
    bool gtimer_running = false;
    float gclickTimer = ButtonLock::UNLOCK_SECONDS;
};
