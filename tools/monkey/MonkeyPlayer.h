#pragma once
// The monkey: a careless, impatient player drawn from its own seeded random
// stream. Each frame it may tap anywhere or on one of the screen's enabled
// buttons, tap twice in one frame, drag, pinch with two fingers, press the
// back key, tap a level's marker on the map, let the autoplay player take a
// level for a while, put the phone away for a time, kill the app or quit it,
// and script the world around the game: how the store and the ad space
// answer, the network, sale logs and faults on the game service.
//
// It only decides; every step goes to the run (`Emit`), which carries it out
// and writes it to the replay file, so a replay does exactly the same.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desktop/AutoPlayer.h"
#include "engine/base/Geometry.h"
#include "engine/base/Random.h"
#include "monkey/MonkeyLedger.h"
#include "monkey/MonkeyScript.h"

class DesktopHost;

class MonkeyPlayer {
public:
    using Emit = std::function<void(const MonkeyStep&)>;

    MonkeyPlayer(uint32_t seed, Emit emit);

    // Decides frame `frame`'s steps before it runs, seeing `now` (the last
    // frame's observation) and, for the autoplay player, `host`.
    void act(long frame, const MonkeyObservation& now, DesktopHost& host);
    // The game was killed or quit: fingers that were down are gone.
    void relaunched();

    // The enabled, visible buttons of the running scene, in design units.
    static std::vector<eng::Rect> visibleButtons();

private:
    struct Finger {
        int id = 0;
        long upFrame = 0;     // lifts at this frame
        eng::Point from, to;  // a drag moves from `from` to `to`
        long downFrame = 0;
    };
    void touch(TouchPhase phase, const eng::Point& at, int finger);
    void tap(const eng::Point& at);
    void finishGestures();
    eng::Point anywhere();
    eng::Point inside(const eng::Rect& rect);
    int freeFinger(int first, int last) const;
    void scriptWorld(uint32_t roll);
    void emitStep(MonkeyStep::Kind kind, std::string word = {}, long number = 0, std::string text = {});

    eng::RandomStream m_random;
    Emit m_emit;
    long m_frame = 0;
    std::vector<Finger> m_down;
    std::unique_ptr<AutoPlayer> m_bot;
    long m_botUntil = -1;
    int m_saleLogs = 0;
    bool m_networkOn = true;
    MonkeyObservation m_now;
};
