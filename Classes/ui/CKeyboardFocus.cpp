/*
 * Keeps a keyboard focus on the running scene and draws its outline. update, move and pressPoint
 * each gather fresh targets first, since buttons come, go and shift between calls. move and
 * pressPoint then tell the screen about the focused target and gather again, so the box they use
 * is the one after scrolling.
 */
#include "ui/CKeyboardFocus.h"

#include <cmath>

#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "ui/CSceneNode.h"

namespace {
constexpr int RING_Z = 100000;  // above every dialog
constexpr double PULSE_SECONDS = 1.2;
}  // namespace

CKeyboardFocus::~CKeyboardFocus() { release(); }

void CKeyboardFocus::gather(CSceneNode* screen) {
    std::vector<eng::FocusTarget> targets;
    if (screen && !screen->aimsWithKeys()) {
        eng::Scene* stage = eng::Director::shared().getRunningScene();
        eng::collectPressable(stage, targets);
        screen->addFocusTargets(targets);
    }
    // An empty list is handed over too, so no target of an earlier screen lingers when there is
    // none or a level is being aimed.
    m_navigator.setTargets(std::move(targets));
}

void CKeyboardFocus::update(CSceneNode* screen) {
    gather(screen);
    placeRing();
}

void CKeyboardFocus::move(eng::FocusStep step, CSceneNode* screen) {
    gather(screen);
    // Tested before it is set: the first key only reveals the outline, the second one moves it.
    if (m_shown) m_navigator.step(step);
    m_shown = true;
    if (const eng::FocusTarget* target = m_navigator.focused(); target && screen) {
        screen->focusMovedTo(*target);
        gather(screen);  // the screen may have scrolled
    }
    placeRing();
}

bool CKeyboardFocus::pressPoint(CSceneNode* screen, eng::Point& at) {
    gather(screen);
    if (const eng::FocusTarget* target = m_navigator.focused(); target && screen) {
        screen->focusMovedTo(*target);
        gather(screen);
    }
    const eng::FocusTarget* target = m_navigator.focused();
    if (!target) return false;
    at = eng::Point(target->box.midX(), target->box.midY());
    return true;
}

void CKeyboardFocus::placeRing() {
    eng::Scene* stage = eng::Director::shared().getRunningScene();
    const eng::FocusTarget* target = m_navigator.focused();
    if (!m_ring) {
        m_ring = eng::FocusFrame::create();
        // This own reference keeps the ring alive while it changes from one stage to another.
        m_ring->retain();
    }
    if (m_ring->getParent() != stage) {
        m_ring->removeFromParentAndCleanup(false);
        if (stage) stage->addChild(m_ring, RING_Z);
    }
    m_ring->setVisible(m_shown && target);
    if (!target) return;
    m_ring->setBox(target->box);
    // A slow pulse between full and half strength.
    const double phase = std::fmod(eng::Director::shared().getTotalTime(), PULSE_SECONDS) / PULSE_SECONDS;
    // The opacity runs from 255 at the start of a pulse to 185 at its middle, 0.6 seconds later,
    // and back.
    m_ring->setOpacity(static_cast<uint8_t>(220 + 35 * std::cos(phase * 2 * M_PI)));
}

void CKeyboardFocus::release() {
    // Makes a second call harmless, as when the destructor follows a release at shutdown.
    if (!m_ring) return;
    m_ring->removeFromParentAndCleanup(true);
    m_ring->release();
    m_ring = nullptr;
}
