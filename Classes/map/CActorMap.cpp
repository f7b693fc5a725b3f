// What the world map's own actors do every frame: level markers switch
// between open and locked looks, place the arrow, open the level start
// dialog when tapped and start the path once their level is passed; path
// dots reveal the path one by one; stage covers fade once their stage opens.
#include "actors/CActor.h"
#include "actors/CScene.h"
#include "engine/base/Dictionary.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/text/Label.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "kit/QPLKit.h"
#include "data/CCamera.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

constexpr int KIND_DOT = 7;
constexpr int KIND_COVER = 8;
constexpr int LOCKED_LOOKS = 3;  // actions 4..6 are 1..3 locked
constexpr int DOT_REVEAL_FRAMES = 9;
constexpr float ARROW_ABOVE = 50;
constexpr float TAP_HALF = 30;
constexpr float COVER_FADE_SECONDS = 3;
constexpr float MONTHLY_MARKER_SCALE = 0.7f;
// The stars sit close together under the badge, so they are drawn small.
constexpr float STAR_SCALE = 0.6f;
// Above every actor of the map records: stars made during a pass go to the
// end of the list, so they shift none of the actors still to be updated.
constexpr int STAR_Z = 5;

bool isMarker(const CActor* a) { return a->m_kind == CMapScene::KIND_MARKER && a->m_action >= 1 && a->m_action <= 6; }
bool above0(const eng::Point& p) { return p.x > 0 && p.y > 0; }

CActor* recordActor(int id) { return id >= 0 ? CScene::sharedScene()->getActorByID(id, false) : nullptr; }

// The stars a level of the map shown holds.
int starsOf(const CMapScene* map, int index) {
    const CRecordManager* record = CRecordManager::sharedRecord();
    if (map->m_monthly) {
        const int j = index - CRecordManager::MONTHLY_LEVEL_BASE;
        return j >= 0 && j < CRecordManager::MONTHLY_LEVEL_COUNT ? record->monthlyStars[j] : 0;
    }
    return index >= 0 && index < CRecordManager::NORMAL_LEVEL_COUNT ? record->levelStars[index] : 0;
}

void showLocked(CActor* marker, bool locked) {
    const int look = marker->m_action > LOCKED_LOOKS ? marker->m_action - LOCKED_LOOKS : marker->m_action;
    const int wanted = locked ? look + LOCKED_LOOKS : look;
    if (marker->m_action != wanted) marker->changeAction(wanted);
}

}  // namespace

bool CActor::mapItemUpdate() {
    CMapScene* map = CMapScene::sharedScene();
    const bool loading = map->isState(CMapScene::STATE_LOADING) || map->m_loading;
    if (m_kind == CMapScene::KIND_MARKER) {
        if (isMarker(this)) markerUpdate(map, loading);
        return false;
    }
    if (m_kind == KIND_DOT) {
        dotUpdate(map);
        return false;
    }
    if (m_kind != KIND_COVER || m_recordParamCount < 1) return false;
    const int progress = map->m_mapProgress;
    const int openStage = progress / CMapScene::LEVELS_PER_STAGE;
    const int stage = m_recordParams[0];
    if (loading) {
        // The award of a completed stage is paid with the pass that
        // completes it (the map shows it); the cover only fades.
        if (openStage < stage) return false;
        CScene::sharedScene()->DeallocActor(this);
        return true;
    }
    if (openStage < stage) return false;
    if (m_state == 0) {
        runAction(eng::FadeOut::create(COVER_FADE_SECONDS));
        setState(1);
    } else if (numberOfRunningActions() == 0) {
        CScene::sharedScene()->DeallocActor(this);
        return true;
    }
    return false;
}

void CActor::markerUpdate(CMapScene* map, bool loading) {
    if (!map->markerIdUsable(this)) {
        showLocked(this, true);
        return;
    }
    CRecordManager* record = CRecordManager::sharedRecord();
    const int index = m_recordParams[0] - 1;
    const int progress = map->m_mapProgress;
    const int unlocked = map->familyUnlocked();
    const bool playable = map->markerPlayable(this);

    if (record->currentLevel == index && progress >= index && map->m_arrowActor)
        map->m_arrowActor->setPositionNoBody(getPosition() + eng::Point(0, ARROW_ABOVE));

    if (loading && getChildrenCount() == 0) {
        if (record->currentLevel == index) CCamera::sharedCamera()->updateCamera(getPosition(), false);
        if (unlocked >= index) addLevelStar();
        const int number = map->m_monthly ? index - 999 : index + 1;
        if (map->m_monthly) setScale(MONTHLY_MARKER_SCALE);
        if (eng::Label* label = eng::Label::create(eng::format("%d", number), "MarkerFelt-Wide.ttf", 14)) {
            label->setAnchorPoint(eng::Point(0.5f, 0.5f));
            label->setPosition(0, 3);
            label->setTag(0);
            // A dark rim keeps the number legible on the light badges, and
            // the smaller monthly badges keep numbers as large as the others.
            label->enableOutline(eng::Color3B(60, 52, 72), 1.5f);
            if (map->m_monthly) label->setScale(1.0f / MONTHLY_MARKER_SCALE);
            addChild(label);
        }
    }

    showLocked(this, progress < index || !playable);

    const int firstDot = m_recordParams[1];
    if (index < unlocked) {
        CActor* dot = recordActor(firstDot);
        if (dot && dot->m_kind == KIND_DOT && !dot->isVisible()) {
            dot->setVisible(true);
            dot->m_stateTime = 0;
        }
    } else {
        for (CActor* dot = recordActor(firstDot); dot && dot->m_kind == KIND_DOT && dot->isVisible();) {
            dot->setVisible(false);
            dot = dot->m_recordParamCount > 0 ? recordActor(dot->m_recordParams[0]) : nullptr;
        }
    }

    // The tap needs a finished touch that began and ended inside the square.
    if (!playable || progress < index || !above0(map->m_touchStart) || !above0(map->m_touchEnd)) return;
    const CCamera* camera = CCamera::sharedCamera();
    const eng::Point origin = boundingBox().origin;
    const eng::Point screen(origin.x / camera->scale - camera->position.x,
                            origin.y / camera->scale - camera->position.y);
    const eng::Rect square(screen.x - TAP_HALF, screen.y - TAP_HALF, 2 * TAP_HALF, 2 * TAP_HALF);
    if (!square.containsPoint(map->m_touchEnd) || !square.containsPoint(map->m_touchStart)) return;

    record->currentLevel = index;
    map->nextState(CMapScene::STATE_READY);
    LevelHandOver::levelChosen(m_recordParams[3], m_recordParams[2]);
    map->m_levelItems = m_recordParams[4];
    if (eng::Node* ready =
            CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/ready.ccbi", map, true, "ready")) {
        map->initReady();
        (map->getParent() ? map->getParent() : map)->addChild(ready, CMapScene::DIALOG_Z);
    }
    QPLKit::playEffect("level_select.mp3");
    map->m_touchStart = eng::Point(-1, -1);
}

void CActor::dotUpdate(CMapScene* map) {
    if (m_recordParamCount < 1 || !isVisible() || m_stateTime <= DOT_REVEAL_FRAMES) return;
    CActor* next = recordActor(m_recordParams[0]);
    if (!next || next->isVisible()) return;
    next->setVisible(true);
    next->m_stateTime = 0;
    if (next->m_kind != KIND_DOT || next->m_recordParamCount < 1) return;
    CActor* after = recordActor(next->m_recordParams[0]);
    if (!after || after->m_kind == KIND_DOT) return;
    // The last dot before the next level: it opens.
    const int unlocked = map->familyUnlocked();
    CRecordManager::sharedRecord()->currentLevel = unlocked;
    map->m_mapProgress = unlocked;
    map->m_cameraTarget = after->getPosition();
    QPLKit::playEffect("open_level.mp3");
    after->addLevelStar();
}

void CActor::addLevelStar() {
    if (m_recordParamCount < 1) return;
    const CMapScene* map = CMapScene::sharedScene();
    const int stars = starsOf(map, m_recordParams[0] - 1);
    eng::TextureCache::shared().addImage("level_star.png");
    eng::TextureCache::shared().addImage("level_star_bg.png");
    struct Place {
        float dx, dy;
        int earnedFrom;
    };
    static const Place places[3] = {{-8, -10, 1}, {8, -10, 3}, {0, -12, 2}};
    for (const Place& p : places) {
        CActor* star = actorWithFile(CMapScene::KIND_LEVEL_STAR, STAR_Z,
                                     stars >= p.earnedFrom ? "level_star.png" : "level_star_bg.png");
        if (!star) continue;
        star->setPosition(getPosition() + eng::Point(p.dx, p.dy) * getScale());
        star->setScale(STAR_SCALE * getScale());
    }
}
