// The map the caches keep their objects in: one reference per stored object.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/base/RetainedMap.h"

using namespace eng;

namespace {

struct Counted : Ref {};

// Each object starts with the test's own reference.
struct RetainedMapTest : ::testing::Test {
    Counted* a = new Counted();
    Counted* b = new Counted();
    void TearDown() override {
        releaseAndNull(a);
        releaseAndNull(b);
    }
};

TEST_F(RetainedMapTest, StoringRetainsAndReplacingReleasesTheOldObject) {
    RetainedMap<Counted> map;
    map.put("x", a);
    EXPECT_EQ(a->referenceCount(), 2u);
    map.put("x", a);  // the same object again keeps one reference
    EXPECT_EQ(a->referenceCount(), 2u);
    map.put("x", b);
    EXPECT_EQ(a->referenceCount(), 1u);
    EXPECT_EQ(b->referenceCount(), 2u);
    EXPECT_EQ(map.find("x"), b);
    map.put("x", nullptr);  // stores nothing, keeps what was there
    EXPECT_EQ(map.find("x"), b);
    EXPECT_EQ(map.find("y"), nullptr);
    EXPECT_EQ(map.size(), 1u);
}

TEST_F(RetainedMapTest, EveryRemovalReleases) {
    {
        RetainedMap<Counted> map;
        map.put("a", a);
        map.put("b", b);
        map.erase("a");
        map.erase("missing");
        EXPECT_EQ(a->referenceCount(), 1u);
        EXPECT_EQ(map.size(), 1u);
        map.clear();
        EXPECT_EQ(b->referenceCount(), 1u);
        map.put("b", b);
    }  // the map going away releases too
    EXPECT_EQ(b->referenceCount(), 1u);
}

TEST_F(RetainedMapTest, UnusedMeansHeldByTheMapAlone) {
    RetainedMap<Counted> map;
    map.put("held", a);
    map.put("alone", b);
    releaseAndNull(b);  // now only the map holds it
    EXPECT_TRUE(map.eraseUnused());
    EXPECT_EQ(map.find("alone"), nullptr);
    EXPECT_EQ(map.find("held"), a);  // two references: kept
    EXPECT_EQ(a->referenceCount(), 2u);
    EXPECT_FALSE(map.eraseUnused());
}

}  // namespace
