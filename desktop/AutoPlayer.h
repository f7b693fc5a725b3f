#pragma once
// Plays a level the way a person would: it watches the level-play screen and,
// once the loaded bubble waits at the firing point and the field is still,
// chooses the shot of the loaded or the next bubble (CShotPlanner), taps the
// swap picture when the next bubble's shot is better, and fires with a touch
// on the aim line. Its touches go through the host like a finger's, so they
// are recorded and a replay of them plays the same game. It draws no random
// numbers: for a given seed it plays the same shots.
#include "engine/base/Geometry.h"

class DesktopHost;
class CGameScene;

class AutoPlayer {
public:
    // Frames the field must stay ready before a shot, so the bot's pace is a
    // person's and every moving bubble has settled.
    static constexpr int READY_FRAMES = 12;
    // How long the result stays on screen before the run counts as over.
    static constexpr int RESULT_FRAMES = 30;

    // Called once per frame before the frame runs; touches go to `host`.
    void frame(DesktopHost& host);
    // The level has shown its result, won or lost, for RESULT_FRAMES frames.
    bool finished() const { return m_resultFrames >= RESULT_FRAMES; }
    int shotsFired() const { return m_shots; }
    int swaps() const { return m_swaps; }

    // Where a touch aims along `direction` from the firing point: on the
    // ray, inside the play area and clear of the buttons along the edges.
    static eng::Point aimTouch(const eng::Point& direction, float screenHeight);

private:
    enum class Step { Wait, LiftAim, LiftSwap };
    bool ready(const CGameScene& screen) const;
    void chooseShot(DesktopHost& host, CGameScene& screen);

    Step m_step = Step::Wait;
    eng::Point m_touchAt;
    int m_readyFrames = 0;
    int m_resultFrames = 0;
    bool m_swappedForShot = false;
    int m_shots = 0, m_swaps = 0;
};
