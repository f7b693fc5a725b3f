// The test programs' main: GoogleTest, and once every test has run, the
// engine's autorelease pool drained, so that objects a test left there are
// freed before the process ends and the leak checker sees only real leaks.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"

namespace {

class DrainPoolAtExit : public ::testing::Environment {
public:
    void TearDown() override {
        // Releasing an object may autorelease others; a few rounds empty it.
        eng::AutoreleasePool& pool = eng::AutoreleasePool::shared();
        for (int round = 0; round < 16 && pool.size() > 0; ++round) pool.drain();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new DrainPoolAtExit());
    return RUN_ALL_TESTS();
}
