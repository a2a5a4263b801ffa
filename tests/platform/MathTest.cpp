/*
 * Checks the rotation and vector helpers against results that can be worked out by hand. Rotations
 * are mostly judged by where they carry a known vector, since different angles, or a quaternion
 * and its negative, can stand for the same turn. Exact comparison is kept for results that must be
 * precise, such as the identity or zero returned for input without a direction.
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

struct EulerCase {
  Vec3 euler;
  Vec3 in, out;
};

// Cases with two angles pin the order. With {90, 90, 0}, pitch takes +z to -y and yaw leaves it
// there; yaw first would take +z to +x, where pitch could not move it.
class EulerTest : public ::testing::TestWithParam<EulerCase> {};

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
    // Compares the rotations and not the triples, because the angles read back may differ from
    // those put in and still describe the same turn.
    ExpectNear(Quat::Euler(back) * Vec3{0.3f, 0.5f, 0.8f}, Quat::Euler(e) * Vec3{0.3f, 0.5f, 0.8f});
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0);
      EXPECT_LT(a, 360);
    }
  }
  // The same turn as -90, moved up by 360 into the range.
  EXPECT_NEAR(Quat::Euler(0, -90, 0).EulerAngles().y, 270, 1e-3);
}

TEST(MathTest, LookRotationFacesForwardAndKeepsUp) {
  Quat q = Quat::LookRotation({1, 0, 1});
  ExpectNear(q * Vec3::Forward(), Vec3{1, 0, 1}.Normalized());
  EXPECT_NEAR(q.EulerAngles().y, 45, 1e-3);
  EXPECT_NEAR((q * Vec3::Up()).y, 1, 1e-5);
  EXPECT_EQ(Quat::LookRotation(Vec3::Zero()), Quat::Identity());
  // Straight up is parallel to the up direction, so there is no upright to keep and only the
  // facing is checked.
  ExpectNear(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up());
}

TEST(MathTest, VectorHelpersGuardAndClamp) {
  // Too short to give a reliable direction, so the result is exactly zero and not a unit vector.
  EXPECT_EQ(Vec3(1e-7f, 0, 0).Normalized(), Vec3::Zero());
  ExpectNear(Vec3(3, 0, 4).Normalized(), {0.6f, 0, 0.8f});
  EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), (Vec3{3, 0, 0}));
  EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), (Vec3{1, 0, 0})) << "no overshoot";
  // The factor is clamped to 1, so 1.5 stops at the end and does not run on to 15.
  EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), (Vec3{10, 0, 0}));
  EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, 0.25f), (Vec3{2.5f, 0, 0}));
}

// FromToRotation takes `from` onto `to`, including the two ends where the halfway formula
// breaks down: the same direction and the opposite one.
class FromToTest : public ::testing::TestWithParam<std::pair<Vec3, Vec3>> {};

TEST_P(FromToTest, TakesFromOntoTo) {
  auto [from, to] = GetParam();
  Quat q = Quat::FromToRotation(from, to);
  // Neither input need be of unit length, so both are normalised before comparing. For opposite
  // directions many axes would do; the test accepts any that lands on the target.
  ExpectNear(q * from.Normalized(), to.Normalized());
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Math, FromToTest,
                         ::testing::Values(std::pair{Vec3{1, 0, 0}, Vec3{0, 1, 0}},
                                           std::pair{Vec3{0, 0, 2}, Vec3{3, 0, 3}},
                                           std::pair{Vec3{1, 2, 3}, Vec3{1, 2, 3}},
                                           std::pair{Vec3{1, 0, 0}, Vec3{-1, 0, 0}},
                                           std::pair{Vec3{0, 0, 1}, Vec3{0, 0, -5}},
                                           std::pair{Vec3{0, 1, 1}, Vec3{0, -1, -1}}));

TEST(MathTest, AngleAxisTurnsRoundTheAxisAndIgnoresAZeroOne) {
  // The axis has length 2 and must still give a plain quarter turn.
  ExpectNear(Quat::AngleAxis(90, {0, 2, 0}) * Vec3::Forward(), Vec3::Right());
  ExpectNear(Quat::AngleAxis(-90, {1, 0, 0}) * Vec3::Forward(), Vec3::Up());
  ExpectNear(Quat::AngleAxis(180, {0, 0, 1}) * Vec3::Right(), {-1, 0, 0});
  EXPECT_EQ(Quat::AngleAxis(30, Vec3::Zero()), Quat::Identity());
}

TEST(MathTest, SlerpTurnsEvenlyTheShortWay) {
  Quat a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
  EXPECT_NEAR(Quat::Slerp(a, b, 0.5f).EulerAngles().y, 45, 1e-3);
  EXPECT_NEAR(Quat::Slerp(a, b, 0.25f).EulerAngles().y, 22.5f, 1e-3);
  ExpectNear(Quat::Slerp(a, b, 2.0f) * Vec3::Forward(), Vec3::Right());  // t clamps to 1
  // -b is the same rotation; the way from a is still the quarter turn, not three of them.
  Quat minusB{-b.x, -b.y, -b.z, -b.w};
  // The dot product of a and -b is about -0.71. Without flipping a sign, the blend would take the
  // 270 degree way round and its middle would not be at 45.
  EXPECT_NEAR(Quat::Slerp(a, minusB, 0.5f).EulerAngles().y, 45, 1e-3);
  // Nearly the same: a blend, still a unit quaternion in between.
  Quat c = Quat::Euler(0, 0.001f, 0);
  // With ends this close, the sine that slerp divides by is almost zero, so the result is checked
  // for both unit length and the halfway angle.
  Quat m = Quat::Slerp(a, c, 0.5f);
  EXPECT_NEAR(m.x * m.x + m.y * m.y + m.z * m.z + m.w * m.w, 1, 1e-6);
  EXPECT_NEAR(m.EulerAngles().y, 0.0005f, 1e-4);
}

}  // namespace
}  // namespace wob
