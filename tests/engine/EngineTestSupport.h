#pragma once
// Small helpers shared by the engine tests: a clean scheduler and action
// manager per test, and frame stepping at 1/60 s.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/actions/ActionManager.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Node.h"
#include "engine/scheduler/Scheduler.h"

namespace eng {
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
}  // namespace eng

namespace enginetest {

constexpr float kFrame = 1.0f / 60.0f;

inline void stepFrames(int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) eng::Scheduler::shared().tick(dt);
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        eng::AutoreleasePool::shared().drain();
    }
    static void reset() {
        eng::Scheduler::shared().setPaused(false);
        eng::Scheduler::shared().unscheduleAll();
        eng::ActionManager::shared().removeAllActions();
    }
    // A running root that the test owns.
    eng::Node* stage() {
        if (!m_stage) {
            m_stage = new eng::Node();
            m_stage->onEnter();
        }
        return m_stage;
    }
    ~EngineFixture() override {
        if (m_stage) {
            m_stage->onExit();
            m_stage->cleanup();
            m_stage->release();
        }
    }
    eng::Node* m_stage = nullptr;
};

}  // namespace enginetest
