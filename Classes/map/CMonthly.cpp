// The monthly set's life on the map: a newer version of the set (carried by
// the map page's version marker) starts the monthly progress over, and
// passing the set's last level earns a reward once per version.
#include "engine/base/Log.h"
#include "engine/base/Saturating.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/text/Label.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

void CMapScene::checkMonthlyVersion(int version) {
    eng::UserDefault& settings = eng::UserDefault::shared();
    const int local = settings.getIntegerForKey("monthlyVer");
    eng::log("monthly stage: local ver = %d , net ver = %d", local, version);
    if (local >= version) return;
    CRecordManager* record = CRecordManager::sharedRecord();
    for (int i = 0; i < CRecordManager::MONTHLY_LEVEL_COUNT; ++i) {
        record->monthlyStars[i] = 0;
        record->monthlyScores[i] = 0;
    }
    record->unlockedMonthly = CRecordManager::MONTHLY_LEVEL_BASE;
    if (m_monthly) m_mapProgress = CRecordManager::MONTHLY_LEVEL_BASE;
    if (record->currentLevel > CRecordManager::MONTHLY_LEVEL_BASE)
        record->currentLevel = CRecordManager::MONTHLY_LEVEL_BASE;
    record->saveRecord();
    settings.setIntegerForKey("monthlyReward", 0);
    settings.setIntegerForKey("monthlyVer", version);
    // The mark and the speech bubble announce a new set; the set only comes
    // with the monthly page, so one shown right now is already seen.
    const int seen = m_monthly ? 1 : 0;
    settings.setIntegerForKey("showMark", seen);
    settings.setIntegerForKey("showWords", seen);
    settings.flush();
}

void CMapScene::checkMonthlyReward() {
    // Only the monthly map's markers name the set's last level.
    const int index = m_maxLevelId - CRecordManager::MONTHLY_LEVEL_BASE - 1;
    if (!m_monthly || index < 0 || index >= CRecordManager::MONTHLY_LEVEL_COUNT) return;
    eng::UserDefault& settings = eng::UserDefault::shared();
    CRecordManager* record = CRecordManager::sharedRecord();
    if (settings.getIntegerForKey("monthlyReward") != 0 || record->monthlyStars[index] <= 0) return;
    eng::Node* award =
        CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/stageAward.ccbi", this, true, "stageAward");
    if (award) {
        if (auto* picture = dynamic_cast<eng::Sprite*>(award->getChildByTag(1)))
            picture->setTexture(eng::TextureCache::shared().addImage("smallMap6.png"));
        if (auto* text = dynamic_cast<eng::Label*>(award->getChildByTag(2)))
            text->setString(LocalizedText::formatInt(
                "Excellent! You have completed all the levels for this month and are rewarded with %d gold coins.",
                MONTHLY_REWARD_COINS));
        if (!award->getParent()) dialogParent()->addChild(award, DIALOG_Z);
    }
    record->coins = eng::saturatingAdd(record->coins, MONTHLY_REWARD_COINS);
    record->saveRecord();
    settings.setIntegerForKey("monthlyReward", 1);
    settings.flush();
}
