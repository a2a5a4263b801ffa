/*
 * Tests the random generator's contract: float ranges include both ends, integer ranges leave out
 * the upper one, empty or reversed ranges give their first argument, and a seed fixes the
 * sequence. The generators have fixed seeds, so even the statistical checks give the same result
 * on each run. Copying a generator copies its state, which the first test uses to replay rare
 * draws.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/Random.h"

namespace wob {
namespace {

struct FloatRange {
  float min, max;
};
const FloatRange kRanges[] = {{0, 1},          {-0.5f, 0.5f}, {0, 360},       {0.1f, 0.3f},
                              {-7.25f, -2.5f}, {0, 1000},     {1e-3f, 7.77f}, {-1e4f, 3e4f}};

TEST(RandomTest, FloatRangeStaysInsideAndReachesBothEndsExactly) {
  Random gen(20240601);
  bool sawMin = false, sawMax = false;
  // The extreme raw draws (top 24 bits all 0 or all 1) come about once in 2^24 each; replay
  // a copy of the generator at those draws through every range.
  for (int64_t i = 0; i < 400'000'000 && !(sawMin && sawMax); ++i) {
    Random before = gen;
    uint32_t top = gen.NextU32() >> 8;
    // Relies on a float range using one raw draw and its top 24 bits. If Range took its bits
    // differently, this search would pick the wrong draws.
    if (top != 0 && top != 0xFFFFFF) continue;
    for (const FloatRange& r : kRanges) {
      Random replay = before;
      // Exact equality is intended: scaling and adding could round to just beside the maximum, as
      // with 0.1 to 0.3.
      EXPECT_EQ(replay.Range(r.min, r.max), top == 0 ? r.min : r.max)
          << "[" << r.min << ", " << r.max << "]";
    }
    (top == 0 ? sawMin : sawMax) = true;
  }
  EXPECT_TRUE(sawMin);
  EXPECT_TRUE(sawMax);

  for (const FloatRange& r : kRanges) {
    for (int i = 0; i < 20000; ++i) {
      float v = gen.Range(r.min, r.max);
      ASSERT_GE(v, r.min);
      ASSERT_LE(v, r.max);
    }
  }
  for (int i = 0; i < 20000; ++i) {
    float v = gen.Value();
    ASSERT_GE(v, 0);
    // One itself is allowed, unlike in generators with a half-open range.
    ASSERT_LE(v, 1);
  }
}

TEST(RandomTest, IntRangeExcludesTheUpperEnd) {
  struct Case {
    int min, max;
  };
  Random gen(7);
  for (const Case& c : {Case{0, 3}, Case{-2, 2}, Case{1, 2}, Case{0, 7}, Case{-100, -90}}) {
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
      int v = gen.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    // Every value must turn up: {-2, 2} has the four values -2 to 1. With at most ten values, 5000
    // draws make a gap practically impossible.
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
  }
  // The widest span does not overflow.
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    // The span is 2^32 - 1, too large for an int, so the difference must be taken in a wider or
    // unsigned type.
    int v = gen.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, DegenerateRangesGiveTheMinimum) {
  Random gen(3);
  EXPECT_EQ(gen.Range(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(gen.Range(3.0f, 1.0f), 3.0f);
  EXPECT_EQ(gen.Range(5, 5), 5);
  EXPECT_EQ(gen.Range(5, 4), 5);
  EXPECT_EQ(gen.Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomTest, SeedFixesTheSequence) {
  // Takes the generator by reference, so each call moves it on by 100 draws.
  auto draw = [](Random& r) {
    std::vector<uint32_t> out;
    for (int i = 0; i < 100; ++i) out.push_back(r.NextU32());
    return out;
  };
  Random a(42), b(42), c(43);
  std::vector<uint32_t> first = draw(a);
  EXPECT_EQ(first, draw(b));
  EXPECT_NE(first, draw(c));
  // Reseeding restarts it, whatever was drawn before.
  c.Seed(42);
  EXPECT_EQ(first, draw(c));
  Random d(0), e(0);
  EXPECT_EQ(draw(d), draw(e));
  // These are the second hundred draws of d. Seed 0 must not leave the generator stuck at zero.
  EXPECT_NE(draw(d), std::vector<uint32_t>(100, 0));
}

TEST(RandomTest, DrawsAreRoughlyUniform) {
  Random gen(99);
  constexpr int kBins = 10, kDraws = 100000;
  // Chi-square against uniform; 9 degrees of freedom, 99.9 % critical value 27.9.
  auto chiSquare = [](const std::vector<int>& counts) {
    double expected = double(kDraws) / kBins, sum = 0;
    // Each bin expects 10000 hits; one that is off by 100 adds 100 * 100 / 10000 = 1 to the sum.
    for (int n : counts) sum += (n - expected) * (n - expected) / expected;
    return sum;
  };
  std::vector<int> ints(kBins), floats(kBins);
  double mean = 0;
  for (int i = 0; i < kDraws; ++i) {
    ++ints[gen.Range(0, kBins)];
    float f = gen.Range(0.0f, 1.0f);
    mean += f;
    // The float may be exactly 1, which would give bin 10, so it is counted in the last bin.
    ++floats[std::min(kBins - 1, static_cast<int>(f * kBins))];
  }
  EXPECT_LT(chiSquare(ints), 27.9);
  EXPECT_LT(chiSquare(floats), 27.9);
  // The mean of 100000 uniform draws strays by about 0.0009, so 0.005 leaves ample room.
  EXPECT_NEAR(mean / kDraws, 0.5, 0.005);
}

}  // namespace
}  // namespace wob
