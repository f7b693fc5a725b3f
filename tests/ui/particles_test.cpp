// Particle definitions and emitters.
#include <gtest/gtest.h>

#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "ui/UiTestSupport.h"

namespace {

// Wraps the keys in the smallest property list around them, so a test has to spell out only the
// entries it is about.
std::string definition(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

// Emission of 100 a second for 0.1 seconds makes about 10 particles, which just fits the capacity.
// Where an entry holds two values, the first is the mean and the second the spread, so a life of
// "0.3 0.1" varies around 0.3 seconds.
const char* kBurst =
    "<key>format</key><string>glimmerdrops particles 1</string>"
    "<key>capacity</key><integer>10</integer>"
    "<key>duration</key><string>0.1</string>"
    "<key>rate</key><string>100</string>"
    "<key>life</key><string>0.3 0.1</string>"
    "<key>speed</key><string>50 10</string>"
    "<key>startColor</key><string>#ff0000ff #00000000</string>";

}  // namespace

TEST(ParticleDefinition, ReadsRangesAndColoursAndClamps) {
    eng::ParticleDefinition def;
    ASSERT_TRUE(eng::ParticleSystem::parseDefinitionText(
        definition(std::string(kBurst) + "<key>gravity</key><string>0 -300</string>"
                                         "<key>endColor</key><string>#ffffff00</string>"
                                         "<key>startSize</key><string>99999 1</string>"),
        "burst.plist", def));
    EXPECT_EQ(def.capacity, 10);
    EXPECT_FLOAT_EQ(def.duration, 0.1f);
    EXPECT_FLOAT_EQ(def.life.mean, 0.3f);
    EXPECT_FLOAT_EQ(def.life.spread, 0.1f);
    // Gravity is a vector: its two numbers are x and y, not a mean and a spread.
    EXPECT_FLOAT_EQ(def.gravity.y, -300);
    // Colour channels are scaled from 0..255 to 0..1, so ff becomes 1 and 00 becomes 0.
    EXPECT_FLOAT_EQ(def.startColor.mean[0], 1);
    EXPECT_FLOAT_EQ(def.startColor.mean[1], 0);
    // The end colour is given without a spread, which is allowed. Index 3 is the opacity, the last
    // pair of digits.
    EXPECT_FLOAT_EQ(def.endColor.mean[3], 0);
    // A size beyond the limit is cut to 1000 and the definition still loads, unlike the malformed
    // values in the next test.
    EXPECT_FLOAT_EQ(def.startSize.mean, 1000);  // clamped
}

TEST(ParticleDefinition, RejectsOtherFormatsAndBadValues) {
    // The last four bodies carry the correct format line, so they can fail only for their own
    // value: a word for a number, one number for a vector, a colour name, or three numbers for a
    // range.
    const char* bad[] = {
        "<key>capacity</key><integer>10</integer>",  // no format line
        "<key>format</key><string>some other particles</string>",
        "<key>format</key><string>glimmerdrops particles 1</string><key>life</key><string>soon</string>",
        "<key>format</key><string>glimmerdrops particles 1</string><key>gravity</key><string>1</string>",
        "<key>format</key><string>glimmerdrops particles 1</string><key>startColor</key><string>red</string>",
        "<key>format</key><string>glimmerdrops particles 1</string><key>speed</key><string>1 2 3</string>",
    };
    for (const char* body : bad) {
        eng::ParticleDefinition def;
        EXPECT_FALSE(eng::ParticleSystem::parseDefinitionText(definition(body), "bad.plist", def)) << body;
    }
    eng::ParticleDefinition def;
    EXPECT_FALSE(eng::ParticleSystem::parseDefinitionText("not a plist", "bad.plist", def));
}

TEST(ParticleSystem, TheGameEffectsLoadAndABurstRemovesItselfWhenDone) {
    TestHost host(uitest::options());
    host.step(1);
    for (const char* name : {"break.plist", "virus_appear.plist", "virus.plist", "rainbow.plist", "particle.plist"}) {
        EXPECT_NE(eng::ParticleSystem::create(name), nullptr) << name;
    }
    eng::ParticleSystem* burst = eng::ParticleSystem::create("break.plist");
    ASSERT_NE(burst, nullptr);
    // The emitter takes itself off the screen when done, which could free it. This reference keeps
    // it alive for the checks after that and is given back at the end.
    burst->retain();
    burst->setAutoRemoveOnFinish(true);
    uitest::currentScreen()->addChild(burst);
    host.step(3);
    // Checked while the burst is still running, so that "finished" later means it played out and
    // not that it never began.
    EXPECT_GT(burst->particleCount(), 0u);
    EXPECT_EQ(burst->getParent(), uitest::currentScreen());
    host.stepSeconds(1.5f);
    EXPECT_TRUE(burst->isFinished());
    EXPECT_EQ(burst->getParent(), nullptr);
    burst->release();

    // The monthly map's glimmer runs until stopped.
    eng::ParticleSystem* glimmer = eng::ParticleSystem::create("particle.plist");
    glimmer->retain();
    uitest::currentScreen()->addChild(glimmer);
    host.stepSeconds(3);
    EXPECT_TRUE(glimmer->isActive());
    EXPECT_LE(glimmer->particleCount(), 40u);
    // An emitter that does not finish never removes itself, so the test has to do it.
    glimmer->removeFromParentAndCleanup(true);
    glimmer->release();
}

TEST(ParticleSystem, ASeedReplaysTheSameParticles) {
    eng::ParticleDefinition def;
    ASSERT_TRUE(eng::ParticleSystem::parseDefinitionText(definition(kBurst), "burst.plist", def));
    auto run = [&] {
        // The seed is set before the system is created, so any random numbers drawn during
        // creation are repeated too.
        eng::Random::seed(77);
        eng::ParticleSystem* system = eng::ParticleSystem::createWithDefinition(def);
        // Five frames are about 0.083 seconds, still inside the 0.1 seconds of emission. The
        // system is updated directly and needs no screen.
        for (int i = 0; i < 5; ++i) system->update(1.0f / 60);
        return system->particleCount();
    };
    size_t a = run(), b = run();
    EXPECT_EQ(a, b);
    // Two runs without any particles would also be equal, so the count must be above zero.
    EXPECT_GT(a, 0u);
}
