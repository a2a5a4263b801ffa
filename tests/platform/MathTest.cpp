/*
 * Fixes the conventions of the vector and quaternion types: axis directions, order of Euler
 * rotations, angle ranges and the results for degenerate input. Rotations are compared by what
 * they do to a vector, within a small tolerance, because different Euler angles can describe the
 * same rotation.
 */
#include <gtest/gtest.h>

#include "platform/Quat.h"

namespace wob {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Angles are in degrees as pitch (x), yaw (y) and roll (z); rotating in must give out.
struct EulerCase {
  Vec3 euler;
  Vec3 in, out;
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

// The mixed cases tell the order apart. With {90, 90, 0}, pitch first takes +z to -y, which yaw
// leaves alone; yaw first would end at +x.
TEST_P(EulerTest, RotatesByTheGameConventions) {
  ExpectNear(Quat::Euler(GetParam().euler) * GetParam().in, GetParam().out);
}

// Positive yaw turns +z towards +x; positive pitch tips +z down; z, then x, then y.
INSTANTIATE_TEST_SUITE_P(Math, EulerTest,
                         ::testing::Values(EulerCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                                           EulerCase{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                                           EulerCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                                           // roll first, then pitch, then yaw
                                           EulerCase{{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
                                           EulerCase{{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
                                           EulerCase{{90, 0, 90}, {1, 0, 0}, {0, 0, 1}}));

TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
  for (Vec3 e : {Vec3{10, 20, 30}, Vec3{350, 200, 5}, Vec3{0, 270, 0}, Vec3{45, 0, 300}}) {
    Vec3 back = Quat::Euler(e).EulerAngles();
    ExpectNear(Quat::Euler(back) * Vec3{0.3f, 0.5f, 0.8f}, Quat::Euler(e) * Vec3{0.3f, 0.5f, 0.8f});
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0);
      EXPECT_LT(a, 360);
    }
  }
  // Negative angles come back wrapped: -90 reads as 270.
  EXPECT_NEAR(Quat::Euler(0, -90, 0).EulerAngles().y, 270, 1e-3);
}

TEST(MathTest, LookRotationFacesForwardAndKeepsUp) {
  Quat q = Quat::LookRotation({1, 0, 1});
  ExpectNear(q * Vec3::Forward(), Vec3{1, 0, 1}.Normalized());
  EXPECT_NEAR(q.EulerAngles().y, 45, 1e-3);
  EXPECT_NEAR((q * Vec3::Up()).y, 1, 1e-5);
  // A zero direction gives no facing and yields the identity; a direction parallel to up must
  // still be faced.
  EXPECT_EQ(Quat::LookRotation(Vec3::Zero()), Quat::Identity());
  ExpectNear(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up());
}

TEST(MathTest, VectorHelpersGuardAndClamp) {
  // Vectors too short to have a reliable direction normalize to zero instead of being blown up to
  // length one.
  EXPECT_EQ(Vec3(1e-7f, 0, 0).Normalized(), Vec3::Zero());
  ExpectNear(Vec3(3, 0, 4).Normalized(), {0.6f, 0, 0.8f});
  EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), (Vec3{3, 0, 0}));
  EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), (Vec3{1, 0, 0})) << "no overshoot";
  // The factor is clamped to 1, so 1.5 ends at the target and not at 15.
  EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), (Vec3{10, 0, 0}));
  EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, 0.25f), (Vec3{2.5f, 0, 0}));
}

}  // namespace
}  // namespace wob
