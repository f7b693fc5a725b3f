// The director: show-all view, scene replacement timing, cross-fade, pause.
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

using namespace eng;
using enginetest::kFrame;

namespace {
using Journal = std::vector<std::string>;

// Drives the shared Director frame by frame and checks when scenes enter and leave, how the design
// area fits the frame, and what pausing and ending do. Scenes write their entries and exits into
// the fixture's journal, and some tests add timer and hook lines, so one list shows the order
// across all of them. Time moves through drawScene, which runs timers and actions, carries out a
// requested scene change and drains the autorelease pool. A requested replacement therefore shows
// only after the next frame. The fixture undoes pause, hook and scene because the Director
// outlives the test.
class JournalScene : public Scene {
public:
    JournalScene(std::string name, Journal& journal) : m_name(std::move(name)), m_journal(journal) {}
    void onEnter() override {
        Scene::onEnter();
        m_journal.push_back("enter " + m_name);
    }
    // Writes before the base call, the mirror of onEnter, which writes after it. Both base calls
    // must stay, since they do the scene's real entering and leaving.
    void onExit() override {
        m_journal.push_back("exit " + m_name);
        Scene::onExit();
    }

private:
    std::string m_name;
    // Not owned. Ending the director makes a scene write its exit here, so the journal must
    // outlive the scenes; as a fixture member it is still there during TearDown.
    Journal& m_journal;
};

// The creator's reference goes to the autorelease pool, which the next frame drains. Hand the
// scene to the director or retain it before then.
JournalScene* makeScene(const std::string& name, Journal& journal) {
    auto* scene = new JournalScene(name, journal);
    scene->autorelease();
    return scene;
}
}  // namespace

class DirectorTest : public enginetest::EngineFixture {
protected:
    // The frame is exactly twice the design size, so tests start with scale 2 and no borders. The
    // Null target suffices because these tests read state, not pixels.
    void SetUp() override {
        EngineFixture::SetUp();
        Renderer::shared().init(RenderTarget::Null, 640, 960, "");
        director.setFrameSize(640, 960);
        director.setDesignResolutionSize(320, 480);
    }
    // The hook goes first because it can capture the test's own data. The scene is ended before
    // the base class drains the pool, and its exit line still finds the journal alive.
    void TearDown() override {
        director.resume();
        director.setAfterUpdateHook({});
        director.end();
        EngineFixture::TearDown();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) director.drawScene(kFrame);
    }
    Director& director = Director::shared();
    Journal journal;
};

TEST_F(DirectorTest, ShowAllLetterboxesTheDesignArea) {
    struct Case {
        float w, h, scale, offsetX, offsetY;
    };
    // The smaller of the two ratios wins. For 480x800 they are 1.5 and 1.67, so the design takes
    // 480x720 and the 80 pixels left over are split into 40 above and below. For 768x1024 the
    // height decides and the borders are at the sides.
    for (const Case& c :
         {Case{480, 800, 1.5f, 0, 40}, Case{768, 1024, 2.1333333f, 42.666667f, 0}, Case{640, 960, 2, 0, 0}}) {
        director.setFrameSize(c.w, c.h);
        EXPECT_NEAR(director.getViewScale(), c.scale, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(director.getViewOffset().x, c.offsetX, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(director.getViewOffset().y, c.offsetY, 1e-4) << c.w << "x" << c.h;
        // The renderer keeps its own copy of the view, which must follow each change of the frame
        // size, while the design size stays as it was.
        EXPECT_EQ(Renderer::shared().viewScale(), director.getViewScale());
        EXPECT_EQ(Renderer::shared().viewOffsetX(), director.getViewOffset().x);
        EXPECT_EQ(Renderer::shared().viewOffsetY(), director.getViewOffset().y);
        EXPECT_EQ(director.getWinSize(), Size(320, 480));
    }
    director.setFrameSize(480, 800);
    // Host pixels from the top left: the top border is 40 pixels high.
    Point topLeft = director.convertToDesign(Point(0, 40));
    EXPECT_NEAR(topLeft.x, 0, 1e-4);
    EXPECT_NEAR(topLeft.y, 480, 1e-4);
    // Host y runs down and design y runs up: (800 - 400 - 40) / 1.5 = 240.
    Point centre = director.convertToDesign(Point(240, 400));
    EXPECT_NEAR(centre.x, 160, 1e-4);
    EXPECT_NEAR(centre.y, 240, 1e-4);
}

TEST_F(DirectorTest, ReplacementHappensAfterTheUpdatePhaseOldExitsBeforeNewEnters) {
    JournalScene* first = makeScene("first", journal);
    director.runWithScene(first);
    EXPECT_EQ(journal, Journal{"enter first"});  // the first scene enters at once
    EXPECT_EQ(director.getRunningScene(), first);

    JournalScene* second = nullptr;
    Node* updater = Node::create();
    first->addChild(updater);
    int frame = 0;
    updater->schedule(
        [&](float) {
            ++frame;
            journal.push_back("update " + std::to_string(frame));
            // The request comes from a timer inside the scene that is to be replaced, and the
            // scene is made here so that its pointer is known only from frame 2 on.
            if (frame == 2) director.replaceScene(second = makeScene("second", journal));
        },
        "u", 0);
    director.setAfterUpdateHook([&] { journal.push_back("after update"); });
    frames(3);
    // In frame 2 the change falls between the timers and the hook. Frame 3 has only the hook's
    // line, because the updater left with the first scene.
    EXPECT_EQ(journal, (Journal{"enter first", "update 1", "after update", "update 2", "exit first", "enter second",
                                "after update", "after update"}));
    EXPECT_EQ(director.getRunningScene(), second);
}

// The scene that was overtaken must neither enter nor exit, so the journal has no line for it.
TEST_F(DirectorTest, ALaterRequestReplacesAPendingOne) {
    director.runWithScene(makeScene("first", journal));
    director.replaceScene(makeScene("second", journal));
    Scene* third = makeScene("third", journal);
    director.replaceScene(third);
    frames(1);
    EXPECT_EQ(journal, (Journal{"enter first", "exit first", "enter third"}));
    EXPECT_EQ(director.getRunningScene(), third);
}

TEST_F(DirectorTest, CrossFadeMakesTheNewSceneCurrentAtOnceAndRetiresTheOldAfterItsDuration) {
    JournalScene* old = makeScene("old", journal);
    director.runWithScene(old);
    JournalScene* fresh = makeScene("new", journal);
    Node* mover = Node::create();
    fresh->addChild(mover);
    // The scene has not entered yet, so this action waits and its 15 frames count from the switch.
    mover->runAction(MoveBy::create(0.25f, Point(10, 0)));

    director.replaceSceneWithCrossFade(fresh, 0.5f);
    frames(1);
    EXPECT_EQ(journal, (Journal{"enter old", "enter new"}));
    EXPECT_EQ(director.getRunningScene(), fresh);
    EXPECT_TRUE(director.isInTransition());
    EXPECT_FALSE(TouchDispatcher::shared().isDispatchEnabled());
    frames(15);
    EXPECT_EQ(mover->getPositionX(), 10);  // the new scene runs during the fade
    frames(14);                            // 29 frames after the switch
    EXPECT_TRUE(director.isInTransition());
    EXPECT_TRUE(old->isRunning());
    frames(1);  // 0.5 s after the switch
    EXPECT_FALSE(director.isInTransition());
    // Nothing in this test retains the old scene, so once it has retired only the journal is
    // consulted, not its pointer.
    EXPECT_EQ(journal, (Journal{"enter old", "enter new", "exit old"}));
    EXPECT_TRUE(TouchDispatcher::shared().isDispatchEnabled());
}

TEST_F(DirectorTest, APurgeAskedForAtASceneChangeDropsTheOldScenesTexturesOnceItHasLeft) {
    TextureCache& cache = TextureCache::shared();
    const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    // The texture is registered in the cache under the scene's name and shown by a sprite, so it
    // is in use for as long as the scene lives.
    auto sceneShowing = [&](const std::string& name) {
        Texture* texture = Texture::createWithRGBA(pixels.data(), 4, 4);
        cache.addTexture(texture, name);
        Scene* scene = makeScene(name, journal);
        scene->addChild(Sprite::createWithTexture(texture));
        return scene;
    };
    // A fade of 0 acts as a plain replacement: the old scene is gone within the first frame. With
    // 0.5 s the purge has to wait for the 30 frames of fading.
    for (const float fade : {0.0f, 0.5f}) {
        SCOPED_TRACE(fade);
        director.end();
        director.runWithScene(sceneShowing("old.png"));
        frames(1);
        director.purgeCachedDataAfterSceneChange();
        director.replaceSceneWithCrossFade(sceneShowing("new.png"), fade);
        frames(1);
        // The old scene still draws during a cross-fade.
        EXPECT_EQ(cache.textureForKey("old.png") != nullptr, fade > 0);
        frames(30);
        EXPECT_EQ(cache.textureForKey("old.png"), nullptr);
        EXPECT_NE(cache.textureForKey("new.png"), nullptr);
    }
    // The cache is shared with other tests, so it is emptied, after the scene using its textures
    // has ended.
    director.end();
    cache.removeAllTextures();
}

// An interval of 0 fires in each unpaused frame, and 60 points in 1 s is one point a frame. Ten
// frames before and ten after the pause give 20 for both, so paused time is not made up later.
TEST_F(DirectorTest, PauseStopsTimersAndActionsButFramesGoOn) {
    Scene* scene = makeScene("s", journal);
    director.runWithScene(scene);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "t", 0);
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1, Point(60, 0)));
    frames(10);
    director.pause();
    const unsigned long before = director.getTotalFrames();
    frames(10);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    EXPECT_EQ(director.getTotalFrames(), before + 10);
    director.resume();
    frames(10);
    EXPECT_EQ(ticks, 20);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
}

TEST_F(DirectorTest, TheFrameDrainsTheAutoreleasePool) {
    director.runWithScene(makeScene("s", journal));
    Node* loose = Node::create();
    // Creation leaves one reference, held by the pool. Without this second one the node would be
    // destroyed by the drain and could not be read afterwards.
    loose->retain();
    EXPECT_EQ(loose->referenceCount(), 2u);
    frames(1);
    EXPECT_EQ(loose->referenceCount(), 1u);
    loose->release();
}

TEST_F(DirectorTest, EndTearsTheSceneDown) {
    Scene* scene = makeScene("s", journal);
    director.runWithScene(scene);
    scene->schedule([](float) {}, "t", 1);
    // Keeps the scene readable after the director has let it go.
    scene->retain();
    director.end();
    EXPECT_EQ(journal, (Journal{"enter s", "exit s"}));
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_FALSE(scene->isScheduled("t"));
    scene->release();
}

TEST_F(DirectorTest, APausedEngineHoldsTheCrossFadeWhereItIs) {
    JournalScene* old = makeScene("old", journal);
    director.runWithScene(old);
    director.replaceSceneWithCrossFade(makeScene("new", journal), 0.5f);
    frames(10);  // the switch frame and 9 frames of fading
    director.pause();
    frames(60);
    EXPECT_TRUE(director.isInTransition());
    director.resume();
    // 9 frames of fading before the pause and 20 after it make 29 of 30, so the 60 paused frames
    // must count for nothing. One more frame ends the fade.
    frames(20);
    EXPECT_TRUE(director.isInTransition());
    frames(1);
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(journal, (Journal{"enter old", "enter new", "exit old"}));
}
