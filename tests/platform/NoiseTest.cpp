/*
 * Checks PerlinNoise by its properties and not by stored values: one half on lattice points, a
 * range of about 0 to 1, tolerance of huge and non-finite input, a bounded slope and repeatable
 * results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Noise.h"

namespace wob {
namespace {

TEST(NoiseTest, LatticePointsGiveOneHalf) {
  for (int x = -3; x <= 3; ++x) {
    // Negative values and the pair 255 and 256 probe the places where wrapping to the period of
    // 256 could go wrong.
    for (int y : {-700, -1, 0, 2, 255, 256, 999}) {
      EXPECT_FLOAT_EQ(PerlinNoise(float(x), float(y)), 0.5f) << x << ", " << y;
    }
  }
}

TEST(NoiseTest, SpansAboutZeroToOne) {
  // Offsets as the terrain draws them, up to 1000, and negative ones.
  for (float offset : {0.0f, 537.3f, 1000.0f, -250.5f}) {
    SCOPED_TRACE(offset);
    float low = 1, high = 0;
    double sum = 0;
    int n = 0;
    // The 300 by 300 samples span about 41 by 52 cells, and the uneven strides hit each cell at
    // different spots.
    for (int i = 0; i < 300; ++i) {
      for (int j = 0; j < 300; ++j) {
        float v = PerlinNoise(offset + i * 0.137f, offset * 0.5f + j * 0.173f);
        ASSERT_FALSE(std::isnan(v));
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
        ++n;
      }
    }
    EXPECT_GE(low, -0.02f);
    EXPECT_LE(high, 1.02f);
    EXPECT_LT(low, 0.2f);
    EXPECT_GT(high, 0.8f);
    EXPECT_NEAR(sum / n, 0.5, 0.05);
  }
}

TEST(NoiseTest, FarAndNonFinitePointsStayInRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const float points[][2] = {{1e9f, -3e12f}, {-1e30f, 7.5f}, {inf, 0}, {0, -inf}, {NAN, 2}};
  for (auto& pt : points) {
    float v = PerlinNoise(pt[0], pt[1]);
    // Both comparisons are false for NaN, so a NaN result fails here as well.
    EXPECT_TRUE(v >= -0.02f && v <= 1.02f) << pt[0] << ", " << pt[1] << " gave " << v;
  }
  // Whole cells apart by the lattice's period, points read alike.
  EXPECT_NEAR(PerlinNoise(3.3f, 1.7f), PerlinNoise(3.3f + 256, 1.7f - 512), 1e-4f);
}

TEST(NoiseTest, SmoothAndRepeatable) {
  constexpr float kH = 1e-3f;
  float steepest = 0;
  for (int i = 0; i < 20000; ++i) {
    // The walk runs from x = -40 to about 54 and so crosses zero, where truncating instead of
    // flooring would show as a jump.
    float x = -40 + i * 0.0047f, y = 3.3f + i * 0.0021f;
    float v = PerlinNoise(x, y);
    EXPECT_EQ(v, PerlinNoise(x, y));
    // Slope by finite difference. A kH of 1e-3 stays far above the float spacing of about 4e-6
    // near 54.
    steepest = std::max(steepest, std::fabs(PerlinNoise(x + kH, y) - v) / kH);
    steepest = std::max(steepest, std::fabs(PerlinNoise(x, y + kH) - v) / kH);
  }
  // Gradient noise has a bounded slope; a hash or a broken fade would jump.
  EXPECT_LT(steepest, 2.5f);
  // A constant function would pass the upper bound; this rules it out.
  EXPECT_GT(steepest, 0.1f);
}

}  // namespace
}  // namespace wob
