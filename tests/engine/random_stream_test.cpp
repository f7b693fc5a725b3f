// The random source as a value: a tool that drives the game draws from a
// stream of its own, and the game's sequence for a seed stays the same.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Random.h"

using eng::Random;
using eng::RandomStream;

namespace {

std::vector<uint32_t> gameNumbers(uint32_t seed, int count, RandomStream* drawnBetween) {
    Random::seed(seed);
    std::vector<uint32_t> numbers;
    for (int i = 0; i < count; ++i) {
        numbers.push_back(Random::next());
        if (drawnBetween) drawnBetween->below(100);
    }
    return numbers;
}

}  // namespace

TEST(RandomStream, AStreamIsTheGameSourceForTheSameSeed) {
    for (uint32_t seed : {0u, 1u, 2u, 4242u, 4294967295u}) {
        RandomStream stream(seed);
        Random::seed(seed);
        for (int i = 0; i < 50; ++i) ASSERT_EQ(stream.next(), Random::next()) << "seed " << seed << ", draw " << i;
    }
}

TEST(RandomStream, DrawsFromAStreamLeaveTheGameSequenceAlone) {
    RandomStream driver(7);
    EXPECT_EQ(gameNumbers(99, 40, &driver), gameNumbers(99, 40, nullptr));
}

TEST(RandomStream, StreamsOfDifferentSeedsDiffer) {
    RandomStream a(1), b(2);
    int same = 0;
    for (int i = 0; i < 32; ++i) same += a.next() == b.next();
    EXPECT_LT(same, 2);
}
