// A level asked for by a result dialog's Next or Retry: the map shows it
// and, once its marker is open (after the frontier has moved on for a first
// pass), taps it, so the start dialog opens and Play spends lives, coins
// and items exactly as a tap on the marker does.
#include "actors/CActor.h"
#include "data/CCamera.h"
#include "actors/CScene.h"
#include "engine/base/Log.h"
#include "map/CMapScene.h"

namespace {
// A marker that never opens (a level missing from the map) is given up.
constexpr float ARRIVAL_WAIT_SECONDS = 8;
}  // namespace

void CMapScene::openOnArrival(int level) {
    m_arrivalLevel = level;
    m_arrivalWait = 0;
}

void CMapScene::openArrivalLevel(float dt) {
    if (m_arrivalLevel < 0 || !isState(STATE_BROWSE) || loadingLayer) return;
    m_arrivalWait += dt;
    if (m_arrivalWait > ARRIVAL_WAIT_SECONDS) {
        eng::log("CMapScene: level %d did not open on the map, its start dialog stays closed", m_arrivalLevel + 1);
        m_arrivalLevel = -1;
        return;
    }
    eng::Array* actors = CScene::sharedScene()->actorList();
    if (!actors) return;
    for (eng::Ref* entry : *actors) {
        const auto* marker = static_cast<const CActor*>(entry);
        if (!markerOpen(marker) || marker->m_recordParams[0] - 1 != m_arrivalLevel) continue;
        CCamera* camera = CCamera::sharedCamera();
        camera->updateCamera(marker->getPosition() * getScale(), false);
        frameMarkers(marker->getPosition());
        // The tap the marker's own update reads this frame.
        m_touchStart = m_touchEnd = eng::Point(marker->getPositionX() / camera->scale - camera->position.x,
                                               marker->getPositionY() / camera->scale - camera->position.y);
        eng::log("CMapScene: level %d opens on arrival", m_arrivalLevel + 1);
        m_arrivalLevel = -1;
        return;
    }
}
