// The level-play screen's whole-field operations used by attachment and
// matching: clearing status bits and moving the cluster a row.
#include "actors/BubbleGeometry.h"
#include "actors/CActor.h"
#include "level/CGameScene.h"

// Applies one change to every bubble in m_bubbleList: clearing status bits or setting a state. A
// row-up or row-down state also moves m_playRect by one ROW_PITCH and adjusts m_rowShift, so
// bubbles and field rectangle shift together.
void CGameScene::removeAllBubbleStatus(int bits) {
    if (!m_bubbleList) return;
    for (eng::Ref* r : *m_bubbleList) static_cast<CActor*>(r)->removeStatus(static_cast<uint32_t>(bits));
}

void CGameScene::setAllBubbleState(int state) {
    const bool shift = state == BUBBLE_STATE_ROW_UP || state == BUBBLE_STATE_ROW_DOWN;
    if (m_bubbleList) {
        for (eng::Ref* r : *m_bubbleList) {
            CActor* bubble = static_cast<CActor*>(r);
            if (shift) bubble->m_vx = bubble->m_vy = 0;
            // On a row shift, pulse, falling and shot bubbles keep their state, though their m_vx
            // and m_vy are already zeroed. Other states reach every bubble.
            const bool keeps = bubble->m_type == BUBBLE_PULSE || bubble->isState(BUBBLE_STATE_FALLING) ||
                               bubble->isState(BUBBLE_STATE_SHOT);
            if (!shift || !keeps) bubble->setState(state);
        }
    }
    const float pitch = static_cast<float>(BubbleGeometry::ROW_PITCH);
    if (state == BUBBLE_STATE_ROW_UP) {
        m_playRect.origin.y += pitch;
        // Called after the origin has changed.
        updateLimitEdge();
        m_rowShift += 1;
    } else if (state == BUBBLE_STATE_ROW_DOWN) {
        m_playRect.origin.y -= pitch;
        updateLimitEdge();
        if (m_rowShift > 0) m_rowShift -= 1;
    }
}
