// The renderer's limits on either side: how many vertices one batch holds
// before it is drawn and a new one begins, and the largest target side.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "render/RenderTestSupport.h"

using namespace eng;

namespace {

constexpr int kBatchVertices = 65536;  // the renderer's batch holds this many
constexpr int kTargetSide = 16384;     // the largest side a target may have

class RendererLimits : public ::testing::Test {
protected:
    void TearDown() override {
        Renderer::shared().shutdown();
        AutoreleasePool::shared().drain();
    }
    Renderer& renderer = Renderer::shared();
};

TEST_F(RendererLimits, ABatchDrawsOnceFullAndStartsAnotherPastIt) {
    ASSERT_TRUE(renderer.init(RenderTarget::Offscreen, 64, 64, "limits"));
    renderer.setViewTransform(1, 0, 0);
    const Point corners[4] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};  // four vertices each
    struct Case {
        int quads, drawCalls;
    } cases[] = {{kBatchVertices / 4, 1}, {kBatchVertices / 4 + 1, 2}};
    for (const Case& c : cases) {
        renderer.beginFrame(Color4B(0, 0, 0, 255));
        for (int i = 0; i < c.quads; ++i) renderer.drawSolidRect(corners, Color4B(255, 255, 255, 255));
        renderer.endFrame();
        EXPECT_EQ(renderer.lastFrameDrawCalls(), c.drawCalls) << c.quads << " quads";
    }
}

TEST_F(RendererLimits, TargetSidesUpToTheLimit) {
    rendertest::LogCapture logs;
    EXPECT_TRUE(renderer.init(RenderTarget::Offscreen, kTargetSide, 1, "limits"));
    EXPECT_EQ(renderer.pixelWidth(), kTargetSide);
    EXPECT_FALSE(renderer.init(RenderTarget::Offscreen, kTargetSide + 1, 1, "limits"));
    EXPECT_TRUE(logs.contains("invalid target size"));
    EXPECT_TRUE(renderer.isNull());
    EXPECT_TRUE(renderer.init(RenderTarget::Offscreen, 1, kTargetSide, "limits"));
    EXPECT_FALSE(renderer.init(RenderTarget::Offscreen, 1, kTargetSide + 1, "limits"));
}

}  // namespace
