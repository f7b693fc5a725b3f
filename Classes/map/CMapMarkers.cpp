// The world map's level markers and their unlocking: which markers can be
// played and read the record by their id, the markers of the loaded page,
// a win the map has not seen yet, and the frontier moving on after a pass.
#include <algorithm>

#include "actors/CActor.h"
#include "actors/CScene.h"
#include "data/LevelLimits.h"
#include "engine/base/Log.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"

int CMapScene::familyUnlocked() const {
    const CRecordManager* record = CRecordManager::sharedRecord();
    return m_monthly ? record->unlockedMonthly : record->unlockedLevel;
}

bool CMapScene::markerIdUsable(const CActor* marker) const {
    if (marker->m_recordParamCount < 2) return false;
    const int id = marker->m_recordParams[0];
    if (m_monthly)
        return id > CRecordManager::MONTHLY_LEVEL_BASE &&
               id <= CRecordManager::MONTHLY_LEVEL_BASE + CRecordManager::MONTHLY_LEVEL_COUNT;
    return id >= 1 && id <= CRecordManager::NORMAL_LEVEL_COUNT;
}

bool CMapScene::markerPlayable(const CActor* marker) const {
    // Level data beyond what the map compiler writes would start a level no
    // one can finish (or a counter no one can read): the marker stays locked.
    return markerIdUsable(marker) && marker->m_recordParamCount >= MARKER_PARAMS &&
           LevelLimits::targetAllowed(marker->m_recordParams[2]) &&
           LevelLimits::budgetAllowed(marker->m_recordParams[3]);
}

void CMapScene::recoverLostPass(CRecordManager* record) {
    if (m_levelPassed) return;
    if (record->currentLevel >= CRecordManager::MONTHLY_LEVEL_BASE) {
        const int frontier = record->unlockedMonthly - CRecordManager::MONTHLY_LEVEL_BASE;
        if (frontier >= 0 && frontier < CRecordManager::MONTHLY_LEVEL_COUNT && record->monthlyStars[frontier] > 0)
            m_levelPassed = true;
    } else {
        const int frontier = record->unlockedLevel;
        if (frontier < CRecordManager::NORMAL_LEVEL_COUNT && record->levelStars[frontier] > 0) m_levelPassed = true;
    }
    if (m_levelPassed) eng::log("CMapScene: the frontier level holds stars, its pass opens the next level");
}

void CMapScene::createMapActors() {
    CScene* scene = CScene::sharedScene();
    m_maxLevelId = 0;
    const int records = scene->recordCount();
    for (int i = 0; i < records; ++i) {
        CActor* actor = scene->AllocActor(i, 0, false);
        if (!actor) continue;
        actor->setPosition(eng::Point(actor->getPositionX(), float(NORMAL_HEIGHT) - actor->getPositionY()));
        if (actor->m_kind == KIND_MONTHLY_VERSION && actor->m_recordParamCount > 0)
            checkMonthlyVersion(actor->m_recordParams[0]);
        if (actor->m_kind != KIND_MARKER || actor->m_action < 1 || actor->m_action > 6) continue;
        if (!markerIdUsable(actor)) {
            eng::log("CMapScene: marker record %d has no level id of this map (%d parameters), it stays locked", i,
                     actor->m_recordParamCount);
            continue;
        }
        const int id = actor->m_recordParams[0];
        m_maxLevelId = std::max(m_maxLevelId, id);
        if (!markerPlayable(actor))
            eng::log("CMapScene: marker %d (record %d) has no playable level data, it stays locked", id, i);
    }
}

void CMapScene::advanceFrontier() {
    CRecordManager* record = CRecordManager::sharedRecord();
    const int stage = record->passFrontier(m_monthly);
    record->saveRecord();
    if (!m_monthly && m_mapVariant > 0 && stageCount(m_mapVariant - 1) * LEVELS_PER_STAGE == record->unlockedLevel)
        m_mapProgress = record->unlockedLevel;
    m_levelPassed = false;
    if (stage > 0) showStageAward(stage);
}
