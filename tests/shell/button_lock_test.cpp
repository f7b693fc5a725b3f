// The button discipline both screens keep: one button at a time, and a short
// pause after it is let go before any other button counts.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/controls/Button.h"
#include "ui/ButtonLock.h"

// Drives a ButtonLock by hand with made-up touch events and time steps. The lock works on four
// variables that the test owns, so the test can read the holder and the flags directly after a
// call. A touch down takes the free lock, the holder's end event is admitted and then passed to
// letGo, and update counts the pause down until another button can take the lock.
TEST(ButtonLock, OneButtonAtATimeAndAPauseAfterItIsLetGo) {
    bool locked = false, unlocking = false;
    eng::Ref* holder = nullptr;
    float timer = ButtonLock::UNLOCK_SECONDS;
    ButtonLock lock(locked, holder, unlocking, timer);
    eng::Ref first, second;

    EXPECT_FALSE(lock.admit(&first, eng::CONTROL_EVENT_TOUCH_DOWN));  // taken, goes no further
    EXPECT_FALSE(lock.admit(&second, eng::CONTROL_EVENT_TOUCH_DOWN));
    EXPECT_FALSE(lock.admit(&second, eng::CONTROL_EVENT_TOUCH_UP_INSIDE));
    EXPECT_EQ(holder, &first);
    ASSERT_TRUE(lock.admit(&first, eng::CONTROL_EVENT_TOUCH_UP_INSIDE));
    lock.letGo(eng::CONTROL_EVENT_TOUCH_UP_INSIDE);
    EXPECT_EQ(holder, nullptr);

    // The two steps bracket the pause: 0.1 s is too short to end it, 0.2 s in total is enough, and
    // the timer is then back at its full length for the next release.
    lock.update(0.1f);
    EXPECT_FALSE(lock.admit(&second, eng::CONTROL_EVENT_TOUCH_DOWN)) << "still in the pause";
    EXPECT_EQ(holder, nullptr);
    lock.update(0.1f);
    EXPECT_FALSE(locked);
    EXPECT_FLOAT_EQ(timer, ButtonLock::UNLOCK_SECONDS);
    EXPECT_FALSE(lock.admit(&second, eng::CONTROL_EVENT_TOUCH_DOWN));
    EXPECT_EQ(holder, &second);

    // Dragging inside lets nothing go; a fresh start drops the lock.
    lock.letGo(eng::CONTROL_EVENT_DRAG_INSIDE);
    EXPECT_FALSE(unlocking);
    lock.reset();
    EXPECT_FALSE(locked);
    EXPECT_EQ(holder, nullptr);
    // With no holder after the reset, a touch up passes although no touch down came before it.
    EXPECT_TRUE(lock.admit(&first, eng::CONTROL_EVENT_TOUCH_UP_INSIDE));
}

TEST(ButtonLock, EveryWayAPressEndsLetsGoAndOnlyThose) {
    struct Case {
        int event;
        bool letsGo;
    };
    const Case cases[] = {{eng::CONTROL_EVENT_DRAG_EXIT, true},        {eng::CONTROL_EVENT_TOUCH_UP_INSIDE, true},
                          {eng::CONTROL_EVENT_TOUCH_UP_OUTSIDE, true}, {eng::CONTROL_EVENT_TOUCH_CANCEL, true},
                          {eng::CONTROL_EVENT_DRAG_INSIDE, false},     {eng::CONTROL_EVENT_DRAG_ENTER, false}};
    for (const Case& c : cases) {
        bool locked = false, unlocking = false;
        eng::Ref* holder = nullptr;
        float timer = ButtonLock::UNLOCK_SECONDS;
        ButtonLock lock(locked, holder, unlocking, timer);
        eng::Ref pressed, other;
        lock.admit(&pressed, eng::CONTROL_EVENT_TOUCH_DOWN);
        ASSERT_TRUE(lock.admit(&pressed, c.event)) << c.event;
        lock.letGo(c.event);
        // One step as long as the whole pause unlocks if letGo started it, and changes nothing if
        // it did not.
        lock.update(ButtonLock::UNLOCK_SECONDS);
        EXPECT_EQ(!locked, c.letsGo) << "event " << c.event;
        // The result of admit is no help here, as it is false both for a press that takes the lock
        // and for one that is refused. The holder tells them apart.
        lock.admit(&other, eng::CONTROL_EVENT_TOUCH_DOWN);
        EXPECT_EQ(holder == &other, c.letsGo) << "event " << c.event;
    }
}
