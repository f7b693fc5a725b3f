// The end of a level on the level-play screen: the win and fail dialogs,
// what a result writes into the player record (best score, stars and their
// totals, star coins, the life spent), the first pass the world map turns
// into the next open level, the analytics of the result, and the win
// dialog's count-up of score, stars and coins.
#include <algorithm>

#include "engine/base/Dictionary.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Saturating.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/text/LabelText.h"
#include "level/CGameScene.h"
#include "ui/LevelHandOver.h"
#include "platform/CAppFlurry.h"
#include "kit/QPLKit.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

// Tag 3 holds the coins in the win dialog and the reason in the fail dialog. The three stars have
// tags 5, 6 and 7.
constexpr int TAG_LEVEL = 0, TAG_SCORE = 1, TAG_BEST = 2, TAG_COINS_OR_REASON = 3, TAG_FIRST_STAR = 5;
constexpr int TAG_MAP = 4, TAG_AGAIN = 8;
constexpr int COIN_COUNT_PARTS = 20;
constexpr float STAR_POP_SCALE = 1.8f;
constexpr float STAR_POP_SECONDS = 0.3f;
constexpr float STAR_SETTLE_SECONDS = 0.2f;
const char* const MONTHLY_TOTAL_STAR_KEY = "myMonthlyTotalStar";

// A missing dialog or label is passed over, so the result can be worked out even without its
// layout.
void setLabel(eng::Node* dialog, int tag, const std::string& text) {
    if (!dialog) return;
    if (auto* label = dynamic_cast<eng::LabelText*>(dialog->getChildByTag(tag))) label->setString(text);
}

std::string labelText(eng::Node* dialog, int tag) {
    auto* label = dialog ? dynamic_cast<eng::LabelText*>(dialog->getChildByTag(tag)) : nullptr;
    return label ? label->getString() : std::string();
}

// The dialog star `tag` in full colour with its picture, popping.
void showStar(eng::Node* dialog, int tag, const char* image, bool pop) {
    auto* star = dialog ? dynamic_cast<eng::Sprite*>(dialog->getChildByTag(tag)) : nullptr;
    if (!star) return;
    if (eng::Texture* texture = eng::TextureCache::shared().addImage(image)) {
        star->setTexture(texture);
        // The rectangle is set to the whole new picture, because the star would otherwise keep the
        // cut of the picture it had before.
        star->setTextureRect(
            eng::Rect(0, 0, static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh())));
    }
    star->setColor(eng::Color3B(255, 255, 255));
    star->setOpacity(255);
    if (pop)
        star->runAction(eng::Sequence::createWith(eng::ScaleTo::create(STAR_POP_SECONDS, STAR_POP_SCALE),
                                                  eng::ScaleTo::create(STAR_SETTLE_SECONDS, 1)));
}

}  // namespace

// Works just on the record and values passed in, apart from the monthly star total. Levels from
// MONTHLY_BASE up use the monthly tables with the base taken off, so MONTHLY_BASE + 4 is entry 4.
// A level outside its table changes nothing and returns the default result.
CGameScene::ResultWrite CGameScene::writeResult(CRecordManager& record, int curLevel, bool win, int score, int stars,
                                                int coins) {
    ResultWrite result;
    const bool monthly = curLevel >= MONTHLY_BASE;
    const int index = monthly ? curLevel - MONTHLY_BASE : curLevel;
    const int count = monthly ? CRecordManager::MONTHLY_LEVEL_COUNT : CRecordManager::NORMAL_LEVEL_COUNT;
    if (index < 0 || index >= count) {
        eng::log("CGameScene: level %d has no place in the record, its result is not kept", curLevel + 1);
        return result;
    }
    int* scores = monthly ? record.monthlyScores : record.levelScores;
    int* levelStars = monthly ? record.monthlyStars : record.levelStars;
    // Runs before the test for a win, so a lost level can also raise the best score.
    if (scores[index] < score) scores[index] = score;
    // Must be read before the stars are raised below, since initResult uses it to tell a replay
    // from a new level.
    result.oldStars = levelStars[index];
    if (!win) return result;

    // A win is worth at least one star here, and the limits also keep the index into
    // LEVEL_STAR_COINS within 0 to 2.
    stars = std::clamp(stars, 1, 3);
    if (levelStars[index] < stars) {
        // Just the difference goes into the totals: from 1 star to 3 adds 2, and a replay with the
        // same or fewer stars adds nothing.
        const int gained = stars - levelStars[index];
        if (monthly) {
            eng::UserDefault& store = eng::UserDefault::shared();
            // The monthly star total is kept in the user defaults, not in the record as the normal
            // one is, and so is flushed here on its own.
            store.setIntegerForKey(MONTHLY_TOTAL_STAR_KEY,
                                   eng::saturatingAdd(store.getIntegerForKey(MONTHLY_TOTAL_STAR_KEY, 0), gained));
            store.flush();
        } else {
            record.totalStars = eng::saturatingAdd(record.totalStars, gained);
        }
        levelStars[index] = stars;
    }
    // The two fields count differently: unlockedMonthly includes the monthly base, while
    // unlockedLevel is a plain index.
    result.firstPass = monthly ? curLevel == record.unlockedMonthly : index == record.unlockedLevel;
    // Paid on each win, replays included: the coins passed in plus the amount for the stars of
    // this game.
    result.coinsAwarded = coins + LEVEL_STAR_COINS[stars - 1];
    record.coins = eng::saturatingAdd(record.coins, result.coinsAwarded);
    // A win gives one life, but does not lift the record above MAX_LIVES.
    if (record.lives <= CRecordManager::MAX_LIVES - 1) record.lives += 1;
    return result;
}

void CGameScene::initResult(eng::Node* dialog) {
    balanceScore = balanceStar = balanceCoins = 0;
    const bool monthly = isMonthly();
    const int index = monthly ? m_curLevel - MONTHLY_BASE : m_curLevel;
    CRecordManager* record = CRecordManager::sharedRecord();
    CAppFlurry* flurry = CAppFlurry::sharedAppFlurry();

    // Read before writeResult, which may overwrite it. The win dialog starts from this old best
    // and raises it during the count-up.
    bestBefore = inRecordBest(*record, m_curLevel);
    const ResultWrite written = writeResult(*record, m_curLevel, gameWin, m_levelScore, m_stars, m_coins);
    // From here on m_coins includes the star coins, and the count-up in resultUpdate runs to this
    // sum.
    if (gameWin) m_coins = written.coinsAwarded;
    const int* scores = monthly ? record->monthlyScores : record->levelScores;
    const bool inRecord =
        index >= 0 && index < (monthly ? CRecordManager::MONTHLY_LEVEL_COUNT : CRecordManager::NORMAL_LEVEL_COUNT);

    // The number is appended to the text the label already has, so this must run once for a
    // freshly loaded dialog.
    setLabel(dialog, TAG_LEVEL, eng::format("%s%d", labelText(dialog, TAG_LEVEL).c_str(), index + 1));
    setLabel(dialog, TAG_SCORE, "0");
    // A won level shows the best from before, a lost one the best with this game already counted.
    // A level outside the record shows its own score.
    setLabel(dialog, TAG_BEST, eng::format("%d", inRecord ? (gameWin ? bestBefore : scores[index]) : m_levelScore));
    if (gameWin)
        setLabel(dialog, TAG_COINS_OR_REASON, "0");
    else
        setLabel(dialog, TAG_COINS_OR_REASON,
                 LocalizedText::sharedTextDict()->textForKey(
                     isStatus(GAME_STATUS_CLEARED) ? "GAME_FAILED_NOT_ENOUGH_SCORE" : "GAME_FAILED_NOT_CLEAR"));

    // After the last level of its family there is no Next: Map alone, centred.
    if (gameWin && nextLevel() < 0 && dialog) {
        eng::Node* next = dialog->getChildByTag(TAG_AGAIN);
        eng::Node* map = dialog->getChildByTag(TAG_MAP);
        // The button is hidden and not removed; the map button then takes the middle of the
        // dialog.
        if (next) next->setVisible(false);
        if (map) map->setPositionX(dialog->getContentSize().width / 2);
    }

    // Handed over before the events below are logged; a lost level reports 0 stars whatever was
    // reached.
    flurry->setLevelResult(
        {m_levelScore, gameWin ? m_stars : 0, CAppFlurry::usedItems(m_itemCount, m_bagSlot, ITEM_USES, ITEM_COUNT)});
    if (gameWin && written.firstPass) {
        LevelHandOver::levelPassed() = true;
        eng::log("CGameScene: level %d passed for the first time", index + 1);
        flurry->logEventWithKey("FIRST_PASS");
    }
    if (gameWin) {
        // Stars from before mean the level had been won already, so this win is a replay. In the
        // same way STAGE_FAIL is logged just for a level with no stars yet.
        if (written.oldStars > 0) flurry->logEventWithKey("REPLAY_GAME");
        flurry->logEventWithKey("GAME_PASS");
    } else {
        if (written.oldStars == 0) flurry->logEventWithKey("STAGE_FAIL");
        flurry->logEventWithKey("GAME_FAIL");
    }
    // Saved after all changes to the record are made. A failed save is logged and the dialog goes
    // on.
    if (!record->saveRecord()) eng::log("CGameScene: the level result could not be saved");
    flurry->logEventWithKey("GAME_RESULT_LEVEL_");
    flurry->logEventWithKey("GAME_RESULT");
}

// Uses the same split into monthly and normal tables as writeResult; a level outside its table has
// a best of 0.
int CGameScene::inRecordBest(const CRecordManager& record, int curLevel) {
    const bool monthly = curLevel >= MONTHLY_BASE;
    const int index = monthly ? curLevel - MONTHLY_BASE : curLevel;
    const int count = monthly ? CRecordManager::MONTHLY_LEVEL_COUNT : CRecordManager::NORMAL_LEVEL_COUNT;
    if (index < 0 || index >= count) return 0;
    return monthly ? record.monthlyScores[index] : record.levelScores[index];
}

int CGameScene::nextLevel() const {
    const bool monthly = isMonthly();
    const int index = (monthly ? m_curLevel - MONTHLY_BASE : m_curLevel) + 1;
    const int count = monthly ? CRecordManager::MONTHLY_LEVEL_COUNT : CRecordManager::NORMAL_LEVEL_COUNT;
    // The result is in the same numbering as m_curLevel, monthly base included. The last level of
    // either family gives -1, which initResult takes as "no Next button".
    return index >= 1 && index < count ? m_curLevel + 1 : -1;
}

// The step depends on the stars shown so far: a hundredth of the score before the first, a
// two-hundredth with one or two, a fiftieth with all three. A score of 30000 moves by 300, then
// 150, then 600. At least 1 is returned, as a score below the divisor would otherwise give 0 and
// the count would never end.
int CGameScene::scoreCountStep(int levelScore, int shownStars) {
    const int parts = shownStars <= 0 ? 100 : (shownStars < 3 ? 200 : 50);
    return std::max(1, levelScore / parts);
}

void CGameScene::resultUpdate() {
    CUINodeCache* nodes = CUINodeCache::sharedUINodeCache();
    // A lost level has no count-up: its score is shown whole and the state moves on in the same
    // frame.
    if (eng::Node* fail = nodes->UINodeByName("game_fail"); fail && !gameWin) {
        balanceScore = m_levelScore;
        setLabel(fail, TAG_SCORE, eng::format("%d", balanceScore));
        nextState(GAME_STATE_FAIL_RESULT);
        QPLKit::playEffect("game_failed.mp3");
        return;
    }
    eng::Node* win = nodes->UINodeByName("game_win");
    if (!gameWin) {  // no dialog: the result stands all the same
        nextState(GAME_STATE_FAIL_RESULT);
        return;
    }
    // One step per frame; the smaller of the two values keeps the last step from passing the real
    // score.
    if (balanceScore < m_levelScore) {
        QPLKit::playEffect("level_score.mp3");
        balanceScore = std::min(m_levelScore, balanceScore + scoreCountStep(m_levelScore, balanceStar));
    }
    const double target = m_targetScore;
    int popped = -1;
    const char* sound = nullptr;
    // Stars come at 40, 70 and 100 percent of the target, so at 4000, 7000 and 10000 for a target
    // of 10000. The three tests follow each other without else, because one step can cross several
    // marks: a score of 100000 with a target of 1000 passes all three in its first step. All the
    // stars are then coloured, but just the last one pops and sounds.
    if (balanceStar <= 0 && balanceScore >= 0.4 * target) {
        showStar(win, TAG_FIRST_STAR, "star_side.png", false);
        balanceStar = 1;
        popped = 0;
        sound = "level_star1.mp3";
    }
    if (balanceStar <= 1 && balanceScore >= 0.7 * target) {
        showStar(win, TAG_FIRST_STAR + 1, "star_mid.png", false);
        balanceStar = 2;
        popped = 1;
        sound = "level_star2.mp3";
    }
    if (balanceStar <= 2 && balanceScore >= target) {
        showStar(win, TAG_FIRST_STAR + 2, "star_side.png", false);
        balanceStar = 3;
        popped = 2;
        sound = "level_star3.mp3";
    }
    if (popped >= 0) {
        showStar(win, TAG_FIRST_STAR + popped, popped == 1 ? "star_mid.png" : "star_side.png", true);
        QPLKit::playEffect(sound);
    }
    setLabel(win, TAG_SCORE, eng::format("%d", balanceScore));
    // The best label stays at the old best until the running score passes it, then climbs along.
    if (balanceScore > bestBefore) setLabel(win, TAG_BEST, eng::format("%d", balanceScore));
    // The coins wait until the whole score has been counted.
    if (balanceScore < m_levelScore) return;

    // Reached at once when there are no coins to count; otherwise one frame after the last of them
    // was shown.
    if (balanceCoins >= m_coins) {
        nextState(GAME_STATE_WIN_RESULT);
        return;
    }
    if (balanceCoins == 0 && m_coins > 0) QPLKit::playEffect("award_coins.mp3");
    // A twentieth of the coins per frame, but at least one: 50 coins go by 2 in 25 frames, and 7
    // coins go one at a time.
    balanceCoins = std::min(m_coins, balanceCoins + std::max(1, m_coins / COIN_COUNT_PARTS));
    setLabel(win, TAG_COINS_OR_REASON, eng::format("%d", balanceCoins));
}
