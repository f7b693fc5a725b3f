// Screen switching: when a switch happens, what it replaces, what re-entering
// a screen resets.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "shell/CSceneManager.h"
#include "shell/CSceneNode.h"

namespace {

struct CountingScreen : CSceneNode {
    int inits = 0, releases = 0, updates = 0;
    void initScene() override { ++inits; }
    void releaseScene() override {
        ++releases;
        CSceneNode::releaseScene();
    }
    bool updateScene(float dt) override {
        ++updates;
        return CSceneNode::updateScene(dt);
    }
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Renderer::shared().init(eng::RenderTarget::Null, 640, 960, "");
        eng::Director::shared().setFrameSize(640, 960);
        eng::Director::shared().setDesignResolutionSize(320, 480);
        a = new CountingScreen();
        b = new CountingScreen();
    }
    void TearDown() override {
        CSceneManager::purgeSceneManager();
        eng::Director::shared().end();
        a->release();
        b->release();
    }
    void frame() { eng::Director::shared().drawScene(1.0f / 60.0f); }

    CountingScreen* a = nullptr;
    CountingScreen* b = nullptr;
};

}  // namespace

TEST_F(SceneManagerTest, FirstRequestSwitchesAtOnceLaterOnesWaitForAFrame) {
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    manager->nextScene(a);
    EXPECT_EQ(manager->currentScreen, a);
    EXPECT_EQ(manager->pendingScreen, nullptr);
    EXPECT_EQ(a->inits, 1);

    manager->nextScene(b);
    EXPECT_EQ(manager->currentScreen, a);
    EXPECT_EQ(manager->pendingScreen, b);
    frame();
    EXPECT_EQ(manager->currentScreen, b);
    EXPECT_EQ(b->inits, 1);
    EXPECT_EQ(a->releases, 1);
    EXPECT_FALSE(eng::Director::shared().isInTransition());
}

TEST_F(SceneManagerTest, TwoRequestsBeforeAFrameShowTheLastOnce) {
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    manager->nextScene(a);
    manager->nextScene(b);
    manager->nextScene(b);
    frame();
    frame();
    EXPECT_EQ(manager->currentScreen, b);
    EXPECT_EQ(b->inits, 1);
}

TEST_F(SceneManagerTest, CurrentScreenIsUpdatedBeforeThePendingSwitch) {
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    manager->nextScene(a);
    frame();
    int updatesOfA = a->updates;
    manager->nextScene(b);
    frame();
    EXPECT_EQ(a->updates, updatesOfA + 1);  // a still ran its update in the switching frame
    frame();
    EXPECT_GE(b->updates, 1);
}

TEST_F(SceneManagerTest, ReenteredScreenStartsFreshButKeepsItsState) {
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    manager->nextScene(a);
    a->setState(5);
    a->nextState(6);
    a->addStatus(0x4);
    manager->nextScene(b);
    frame();
    manager->nextScene(a);
    frame();
    EXPECT_EQ(a->inits, 2);
    EXPECT_EQ(a->status, 0);
    EXPECT_EQ(a->state, 6);
    ASSERT_NE(a->stateStack, nullptr);
    EXPECT_EQ(a->stateStack->count(), 0u);
    EXPECT_TRUE(a->running);
    EXPECT_FALSE(b->running);
}
