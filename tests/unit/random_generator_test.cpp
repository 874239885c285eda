/*
 * Pins the exact numbers the generator gives for known seeds, its state before seeding, and the
 * range of its values.
 */
#include "core/random_generator.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Takes the generator by reference, so its state moves on by n draws.
std::vector<int> Draw(lv::RandomGenerator& g, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(g.Next());
  return out;
}

TEST(RandomGenerator, SeedingDiscardsOneDrawThenFollowsTheKnownSequence) {
  struct Case {
    std::uint32_t seed;
    std::vector<int> expected;
  };
  // Seeds 0 and 1 meet on one sequence: the second number of seed 0, 130, is the first of seed 1.
  const Case cases[] = {
      {0, {346, 130, 10982, 1090, 11656}},
      {1, {130, 10982, 1090, 11656, 7117}},
      {1700000000, {27381, 8621, 85, 10834, 17333}},
      {0xFFFFFFFFu, {561, 22046, 20874}},
  };
  for (const auto& c : cases) {
    lv::RandomGenerator g;
    g.Seed(c.seed);
    EXPECT_EQ(Draw(g, static_cast<int>(c.expected.size())), c.expected) << "seed " << c.seed;
  }
}

TEST(RandomGenerator, UnseededBehavesAsSeededWithOne) {
  lv::RandomGenerator unseeded;
  lv::RandomGenerator seeded;
  // The unseeded generator must already stand past the draw that seeding discards.
  seeded.Seed(1);
  EXPECT_EQ(Draw(unseeded, 4), Draw(seeded, 4));
}

TEST(RandomGenerator, SameSeedSameNumberAndValuesStayInRange) {
  lv::RandomGenerator a, b;
  a.Seed(1765929600);
  b.Seed(1765929600);
  EXPECT_EQ(a.Next(), b.Next());
  for (int i = 0; i < 100000; ++i) {
    int v = a.Next();
    // An assertion stops at the first bad value instead of reporting up to 100000.
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

}  // namespace
