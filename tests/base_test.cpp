/*
 * Checks the engine's counted objects, its containers and its random source through their public
 * calls. The container tests put objects into an Array or a Dictionary, then read back counts and
 * converted values. The random test reseeds one shared generator, so a draw depends on the seed
 * call just before it.
 */
#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Random.h"
#include "engine/base/String.h"

using namespace eng;

TEST(Containers, ArrayRetainsAndReleasesItsObjects) {
    const size_t alive = Ref::liveCount();
    auto* s = new String("x");
    {
        auto* a = new Array();
        a->addObject(s);
        EXPECT_EQ(s->referenceCount(), 2u);
        // The baseline was taken before both allocations, so the two extra objects are the string
        // and the array, whatever else is alive.
        EXPECT_EQ(Ref::liveCount(), alive + 2);
        a->release();
    }
    EXPECT_EQ(s->referenceCount(), 1u);
    s->release();
    EXPECT_EQ(Ref::liveCount(), alive);
}

TEST(Containers, StringConversions) {
    struct Case {
        const char* text;
        int i;
        float f;
        bool b;
    };
    // Number parsing stops at the first character that does not fit, so "3.5x" gives 3 and 3.5.
    // The word "true" is true as a bool yet 0 as a number.
    const Case cases[] = {{"12", 12, 12.f, true}, {"3.5x", 3, 3.5f, true},  {"", 0, 0.f, false},
                          {"0", 0, 0.f, false},   {"false", 0, 0.f, false}, {"true", 0, 0.f, true}};
    for (const auto& c : cases) {
        String s(c.text);
        EXPECT_EQ(s.intValue(), c.i) << c.text;
        EXPECT_FLOAT_EQ(s.floatValue(), c.f) << c.text;
        EXPECT_EQ(s.boolValue(), c.b) << c.text;
    }
}

TEST(Containers, DictionaryReplacesAndTypesValues) {
    auto* d = new Dictionary();
    d->setObject(String::create("1"), "a");
    d->setObject(Integer::create(5), "b");
    EXPECT_EQ(d->intForKey("a"), 1);
    EXPECT_EQ(d->intForKey("b"), 5);
    // Typed lookups are not symmetric: a String is parsed to an int, but an Integer is not turned
    // into a String.
    EXPECT_EQ(d->stringForKey("b"), nullptr);
    d->setObject(String::create("2"), "a");
    EXPECT_EQ(d->count(), 2u);
    EXPECT_EQ(d->intForKey("a"), 2);
    d->release();
    AutoreleasePool::shared().drain();
}

TEST(RandomSource, SameSeedReplaysAndSmallSeedsSpread) {
    Random::seed(7);
    uint32_t first = Random::next();
    Random::seed(7);
    EXPECT_EQ(Random::next(), first);

    // The first draw of a three-way choice must not be the same for every
    // small seed.
    bool seen[3] = {false, false, false};
    for (uint32_t s = 1; s <= 16; ++s) {
        Random::seed(s);
        seen[Random::below(3)] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}
