// The keyboard on the map: the open level markers are focus targets beside
// the buttons, the current level's marker first, and a marker that takes
// the focus off the screen is scrolled into view.
#include "actors/CActor.h"
#include "data/CCamera.h"
#include "actors/CScene.h"
#include "engine/director/Director.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"

namespace {
constexpr float MARKER_BOX = 40;
// The bars cover the map's top and bottom: a marker under them is out of view.
constexpr float BAR_TOP = 70, BAR_BOTTOM = 60;
}  // namespace

bool CMapScene::markerOpen(const CActor* actor) const {
    return actor->m_kind == KIND_MARKER && markerPlayable(actor) && m_mapProgress >= actor->m_recordParams[0] - 1;
}

void CMapScene::addFocusTargets(std::vector<eng::FocusTarget>& targets) {
    if (!isState(STATE_BROWSE) || nodeNamed("monthnotice") || nodeNamed("changenotice")) return;
    eng::Array* actors = CScene::sharedScene()->actorList();
    if (!actors) return;
    const int current = CRecordManager::sharedRecord()->currentLevel;
    const CCamera* camera = CCamera::sharedCamera();
    for (eng::Ref* entry : *actors) {
        const auto* actor = static_cast<const CActor*>(entry);
        if (!markerOpen(actor)) continue;
        // Where the marker's own tap test sees it on the screen.
        const eng::Point at(actor->getPositionX() / camera->scale - camera->position.x,
                            actor->getPositionY() / camera->scale - camera->position.y);
        const float side = MARKER_BOX * actor->getScale() / camera->scale;
        targets.push_back(
            {actor, eng::Rect(at.x - side / 2, at.y - side / 2, side, side), actor->m_recordParams[0] - 1 == current});
    }
}

void CMapScene::focusMovedTo(const eng::FocusTarget& target) {
    eng::Array* actors = CScene::sharedScene()->actorList();
    if (!actors) return;
    const CActor* marker = nullptr;
    for (eng::Ref* entry : *actors) {
        const auto* actor = static_cast<const CActor*>(entry);
        if (static_cast<const void*>(actor) == target.id) marker = actor;
    }
    if (!marker) return;
    const float height = eng::Director::shared().getWinSize().height;
    if (target.box.midY() > BAR_BOTTOM && target.box.midY() < height - BAR_TOP) return;
    CCamera::sharedCamera()->updateCamera(marker->getPosition() * getScale(), false);
    placeLayer();
}

void CMapScene::keyBackClicked() {
    // The settings panel is the map's own back step; the map itself has none.
    if (m_settingsOpen) closeSettingsPanel();
}
