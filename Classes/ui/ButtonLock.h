#pragma once
// A screen's button discipline: the first button touched down holds the
// lock, and the events of every other button are ignored until it is let go
// and a short pause has passed, so two fingers cannot work two buttons at
// once. The state lives in each screen's own state of the level or the map
// visit; this is the one logic over it.
namespace eng {
class Ref;
}  // namespace eng

class ButtonLock {
public:
    static constexpr float UNLOCK_SECONDS = 0.2f;

    ButtonLock(bool& locked, eng::Ref*& holder, bool& unlocking, float& unlockTimer)
        : m_locked(locked), m_holder(holder), m_unlocking(unlocking), m_unlockTimer(unlockTimer) {}

    // Whether the event of `sender` goes on to the screen: not while another
    // button holds the lock, and not a touch down, which takes the lock.
    bool admit(eng::Ref* sender, int event);
    // A drag exit, a touch up inside or outside, or a cancel lets go of the
    // button: the pause before the lock lifts starts.
    void letGo(int event);
    // Once a frame: lets go of a held button that left the stage under the
    // finger, counts the pause down and lifts the lock at its end.
    void update(float dt);
    // No lock, no pause running (a screen's fresh start).
    void reset();

private:
    bool& m_locked;
    eng::Ref*& m_holder;
    bool& m_unlocking;
    float& m_unlockTimer;
};
