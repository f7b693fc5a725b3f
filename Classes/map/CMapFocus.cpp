// The keyboard on the map: the open level markers are focus targets beside
// the buttons, the current level's marker first, and a marker that takes
// the focus off the screen, or half off at a side, is scrolled into view.
// The view stands across where no marker is cut by the window's sides, as
// far as the page allows (MarkerFraming), wherever the map puts it itself.
#include <algorithm>

#include "actors/CActor.h"
#include "data/CCamera.h"
#include "actors/CScene.h"
#include "engine/director/Director.h"
#include "map/CMapScene.h"
#include "map/MarkerFraming.h"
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
    const eng::Size win = eng::Director::shared().getWinSize();
    const bool acrossInView = target.box.minX() >= 0 && target.box.maxX() <= win.width;
    if (acrossInView && target.box.midY() > BAR_BOTTOM && target.box.midY() < win.height - BAR_TOP) return;
    CCamera::sharedCamera()->updateCamera(marker->getPosition() * getScale(), false);
    frameMarkers(marker->getPosition());
}

float CMapScene::wholeMarkersLeft(const eng::Point& wanted, const eng::Point& focus) const {
    const CCamera* camera = CCamera::sharedCamera();
    eng::Array* actors = CScene::sharedScene()->actorList();
    if (!actors) return wanted.x;
    const float height = eng::Director::shared().getWinSize().height;
    const float bottom = std::clamp(wanted.y, static_cast<float>(camera->edgeTop),
                                    camera->mapSize.height - (camera->size.height - camera->edgeTop));
    std::vector<MarkerFraming::Span> spans;
    MarkerFraming::Span focusSpan{};
    bool hasFocus = false;
    for (eng::Ref* entry : *actors) {
        const auto* actor = static_cast<const CActor*>(entry);
        if (actor->m_kind != KIND_MARKER || !actor->isVisible()) continue;
        const float half = MARKER_BOX * actor->getScale() / camera->scale / 2;
        const float x = actor->getPositionX() / camera->scale, y = actor->getPositionY() / camera->scale - bottom;
        if (y + half <= 0 || y - half >= height) continue;  // above or below the window
        spans.push_back({x - half, x + half});
        if (actor->getPosition() == focus) {
            focusSpan = spans.back();
            hasFocus = true;
        }
    }
    MarkerFraming::View view;
    view.wanted = wanted.x;
    view.low = static_cast<float>(camera->edgeLeft);
    view.high = camera->mapSize.width - (camera->size.width - camera->edgeLeft);
    view.width = camera->size.width;
    view.reach = camera->size.width / 4;
    return MarkerFraming::viewLeft(spans, hasFocus ? &focusSpan : nullptr, view);
}

void CMapScene::frameMarkers(const eng::Point& focus) {
    CCamera* camera = CCamera::sharedCamera();
    camera->setPosition(eng::Point(wholeMarkersLeft(camera->position, focus), camera->position.y));
    placeLayer();
}

eng::Point CMapScene::markerPlace(int level) const {
    eng::Array* actors = CScene::sharedScene()->actorList();
    if (!actors) return NO_POINT;
    for (eng::Ref* entry : *actors) {
        const auto* actor = static_cast<const CActor*>(entry);
        if (actor->m_kind == KIND_MARKER && actor->m_recordParamCount > 0 && actor->m_recordParams[0] - 1 == level)
            return actor->getPosition();
    }
    return NO_POINT;
}

void CMapScene::keyBackClicked() {
    // The settings panel is the map's own back step; the map itself has none.
    if (m_settingsOpen) closeSettingsPanel();
}
