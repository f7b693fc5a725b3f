// The top bar's lives: at five the countdown gives way to a word that says
// the lives are full; below five the countdown to the next life runs.
// Screenshots: shots/map_lives_{full,4}_{en,jp}.png.
#include <gtest/gtest.h>

#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "map/map_support.h"

using namespace maptest;

TEST(LivesBar, FullLivesShowAWordInsteadOfTheCountdown) {
    struct Case {
        int lives;
        bool full;
        const char* lang;
        const char* word;
    } cases[] = {{5, true, "en", "Full"}, {4, false, "en", "Full"}, {5, true, "jp", "満タン"}, {4, false, "jp", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lives) + c.lang);
        TestHost host(options(true, c.lang));
        record()->lives = c.lives;
        record()->saveRecord();
        openMap(host);
        host.step(2);
        ASSERT_NE(map()->m_lifeTimerLabel, nullptr);
        EXPECT_EQ(map()->m_lifeTimerLabel->isVisible(), !c.full);
        eng::Label* word = nullptr;
        for (eng::Node* child : CSceneNode::nodeNamed("map_top")->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child); label && label->getString() == c.word) word = label;
        if (c.full) {
            ASSERT_NE(word, nullptr);
            EXPECT_TRUE(word->isVisible());
        } else if (word) {
            EXPECT_FALSE(word->isVisible());
        }
        const std::string name = std::string("map_lives_") + (c.full ? "full" : "4") + "_" + c.lang;
        EXPECT_TRUE(host.screenshot(TestHost::shotPath(name)));
    }
}
