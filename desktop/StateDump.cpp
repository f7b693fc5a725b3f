/*
 * Gathers the shown screen, the level in play and the player's record into one JSON value, then
 * writes it as text. The data is read straight from the scene manager's current screen and the
 * shared record at the moment of the call, so both must still exist. The level part is added only
 * when the current screen is a level.
 */
#include "desktop/StateDump.h"

#include <cstdio>
#include <map>

#include "actors/CActor.h"
#include "engine/base/Log.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "shell/CMenuScene.h"
#include "shell/CSceneManager.h"
#include "shell/CSplashScene.h"

namespace {

const char* screenName(CSceneNode* screen) {
    if (!screen) return "none";
    if (dynamic_cast<CMenuScene*>(screen)) return "title";
    if (dynamic_cast<CSplashScene*>(screen)) return "story";
    if (dynamic_cast<CMapScene*>(screen)) return "map";
    if (dynamic_cast<CGameScene*>(screen)) return "level";
    return "other";
}

Json::Value levelSummary(const CGameScene& level) {
    Json::Value out(Json::objectValue);
    // The stored level index counts from zero, so index 4 is written as number 5.
    out["number"] = level.m_curLevel + 1;
    out["score"] = level.m_levelScore;
    out["stars"] = level.m_stars;
    out["won"] = level.gameWin;
    out["target"] = level.m_targetScore;
    out["budget"] = level.m_bubbleCount;
    out["coins"] = level.m_coins;
    out["shotsLeft"] = level.lastBubbleNum;
    // Counts start at zero on first use of a type, so only types present on the field appear.
    std::map<int, int> byType;
    Json::Value field(Json::arrayValue);
    if (level.m_bubbleList) {
        // `field` keeps the order of the bubble list, so the same bubbles in another order give a
        // different text.
        for (eng::Ref* entry : *level.m_bubbleList) {
            const auto* bubble = static_cast<const CActor*>(entry);
            ++byType[bubble->m_type];
            field.append(eng::format("%d %.2f %.2f", bubble->m_type, bubble->getPositionX(), bubble->getPositionY()));
        }
    }
    Json::Value bubbles(Json::objectValue);
    for (const auto& [type, count] : byType) bubbles[std::to_string(type)] = count;
    out["bubbles"] = bubbles;
    out["field"] = field;
    return out;
}

Json::Value recordSummary() {
    const CRecordManager* record = CRecordManager::sharedRecord();
    Json::Value out(Json::objectValue);
    out["lives"] = record->lives;
    out["coins"] = record->coins;
    out["gems"] = record->gems;
    out["unlockedLevel"] = record->unlockedLevel;
    out["totalStars"] = record->totalStars;
    return out;
}

}  // namespace

namespace StateDump {

Json::Value summary(long framesRun) {
    Json::Value out(Json::objectValue);
    CSceneNode* screen = CSceneManager::sharedSceneManager()->currentScreen;
    out["frames"] = static_cast<Json::Int64>(framesRun);
    out["screen"] = screenName(screen);
    // -1 stands for having no screen at all, alongside the name "none".
    out["state"] = screen ? screen->state : -1;
    if (auto* level = dynamic_cast<CGameScene*>(screen)) out["level"] = levelSummary(*level);
    out["record"] = recordSummary();
    return out;
}

std::string toText(const Json::Value& summary) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, summary) + "\n";
}

bool write(const std::string& path, long framesRun) {
    const std::string text = toText(summary(framesRun));
    std::FILE* file = std::fopen(path.c_str(), "w");
    // A file that did not open short-circuits to false. Closing is checked as well, because
    // buffered text may reach the disk only then and a full disk would otherwise go unnoticed.
    bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file && std::fclose(file) != 0) ok = false;
    if (!ok)
        eng::log("StateDump: could not write %s", path.c_str());
    else
        eng::log("StateDump: wrote %s", path.c_str());
    return ok;
}

}  // namespace StateDump
