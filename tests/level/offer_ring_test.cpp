// The out-of-bubbles offer: its countdown ring is drawn whole at every
// moment of the second, the digit in its middle.
// Screenshots: shots/play_offer_ring_{en,jp}.png.
#include <gtest/gtest.h>

#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "level/level_play_support.h"
#include "support/ResourceOverlay.h"

using namespace playtest;

namespace {
// One bubble against a target of 1000: a single shot empties the counter with the target unmet,
// which is what brings up the offer.
const char* const ONE_BUBBLE_LEVEL = "bubbles 1\ntarget 1000\nfield\n1 2 1 2 1 2 1 2 1 2\n";
}

class OfferRing : public ::testing::TestWithParam<const char*> {};

TEST_P(OfferRing, TheRingIsWholeAroundACentredDigit) {
    const ResourceOverlay resources;
    // The overlay is filled and its root put into the options before the host is built, because
    // the host takes its options in the constructor.
    resources.replace("game_c.bin", containerOf(ONE_BUBBLE_LEVEL));
    TestHost::Options o = options(true, GetParam());
    o.resources = resources.root();
    TestHost host(o);
    ASSERT_TRUE(startLevel(host, 4, 1, 1000));
    host.stepSeconds(1);
    fireUp(host);
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_TIMES_UP, 60 * 10));
    host.stepSeconds(0.4f);  // mid-second: a sweeping ring would show a part
    eng::Node* tip = node("fail_tip");
    ASSERT_NE(tip, nullptr);
    const eng::ProgressTimer* sweep = nullptr;
    const eng::Sprite* whole = nullptr;
    // The ring is picked by its tag, since a sprite type alone would match any other picture on
    // the tip. Whichever is not found stays null and fails its own assert below.
    for (eng::Node* child : tip->getChildren()) {
        if (auto* timer = dynamic_cast<eng::ProgressTimer*>(child)) sweep = timer;
        if (auto* ring = dynamic_cast<eng::Sprite*>(child); ring && ring->getTag() == CGameScene::OFFER_RING_TAG)
            whole = ring;
    }
    ASSERT_NE(whole, nullptr) << "a whole ring under the second's sweep";
    EXPECT_TRUE(whole->isVisible());
    auto* digit = dynamic_cast<eng::LabelAtlas*>(game()->lblTimesUp);
    ASSERT_NE(digit, nullptr);
    // The digit's box is centred on the ring's.
    const eng::Rect ring = whole->boundingBox();
    // Both boxes are compared without conversion, so the digit and the ring must be placed in the
    // same coordinate space.
    const eng::Rect box = digit->boundingBox();
    EXPECT_NEAR(box.midX(), ring.midX(), 1.0f);
    EXPECT_NEAR(box.midY(), ring.midY(), 1.0f);
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->getPosition(), whole->getPosition());
    EXPECT_TRUE(host.screenshot(TestHost::shotPath(std::string("play_offer_ring_") + GetParam())));
}

// The language also goes into the screenshot's name, so the two runs do not overwrite each other's
// picture.
INSTANTIATE_TEST_SUITE_P(Languages, OfferRing, ::testing::Values("en", "jp"));
