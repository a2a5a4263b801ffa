/*
 * Checks how pushes, drag, gravity, mass and sleep show up in a body's velocity in the Bullet
 * world. Most tests build a body, step once, queue a push or edit a field, then step again and
 * read the velocity back. A step lasts 0.02 s, which is the factor between the continuous modes
 * (Force, Acceleration) and the instant ones (Impulse, VelocityChange). Cases that differ just in
 * their numbers come from tables, and the rest are separate tests on the same fixture.
 */
#include <cmath>

#include "backends/bullet/BulletWorld.h"
#include "physics/PhysicsTestBase.h"

namespace wob::test {
namespace {

class ForceModeTest : public PhysicsTestBase {
 protected:
  // A free 1 x 2 x 3 box: its inertia is m/12 · (13, 10, 5).
  Rigidbody& FreeBox(float mass) {
    GameObject& o = Object("Box", {0, 10, 0});
    Box(o, {1, 2, 3});
    Rigidbody& rb = Body(o, mass, false);
    // No angular drag and a cap far above the spins tested, so a torque's effect reaches the
    // checks unreduced. SpinLimit lowers the cap again after the box is built.
    rb.angularDrag = 0;
    rb.maxAngularVelocity = 1000;
    return rb;
  }
};

struct PushCase {
  const char* name;
  ForceMode mode;
  bool torque;
  float mass;
  Vec3 push;
  Vec3 expected;  // change of velocity, or of angular velocity, over one step
};

class ForceModes : public ForceModeTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(ForceModes, ChangeVelocityAsDocumented) {
  const PushCase& c = GetParam();
  Rigidbody& rb = FreeBox(c.mass);
  Steps(1);
  if (c.torque) {
    rb.AddTorque(c.push, c.mode);
  } else {
    rb.AddForce(c.push, c.mode);
  }
  Steps(1);
  // The box had no gravity and no push before, so it was at rest and the velocity read here is
  // itself the change.
  Vec3 v = c.torque ? rb.AngularVelocity() : rb.Velocity();
  EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
  EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
}

// Force is push · 0.02 / mass, so 100 on 2 kg gives 1 m/s; Acceleration leaves out the mass, so 50
// gives 1. At 12 kg the box's inertia is exactly (13, 10, 5): an impulse of 13 about x gives 1
// rad/s, 10 about z gives 2, and a torque of 1300 about x gives 1300 · 0.02 / 13 = 2.
INSTANTIATE_TEST_SUITE_P(
    Table, ForceModes,
    ::testing::Values(
        PushCase{"Impulse", ForceMode::Impulse, false, 2, {10, 0, 0}, {5, 0, 0}},
        PushCase{"VelocityChange", ForceMode::VelocityChange, false, 2, {3, 0, -1}, {3, 0, -1}},
        PushCase{"Force", ForceMode::Force, false, 2, {100, 0, 0}, {1, 0, 0}},
        PushCase{"Acceleration", ForceMode::Acceleration, false, 2, {0, 50, 0}, {0, 1, 0}},
        PushCase{"TorqueImpulse", ForceMode::Impulse, true, 12, {13, 0, 0}, {1, 0, 0}},
        PushCase{"TorqueImpulseOtherAxis", ForceMode::Impulse, true, 12, {0, 0, 10}, {0, 0, 2}},
        PushCase{"TorqueVelocityChange", ForceMode::VelocityChange, true, 12, {0, 2, 0}, {0, 2, 0}},
        PushCase{"TorqueForce", ForceMode::Force, true, 12, {1300, 0, 0}, {2, 0, 0}},
        PushCase{"TorqueAcceleration", ForceMode::Acceleration, true, 12, {0, 100, 0}, {0, 2, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ForceModeTest, PushesGatherUntilTheStep) {
  Rigidbody& rb = FreeBox(1);
  Steps(1);
  rb.AddForce({1, 0, 0}, ForceMode::Impulse);
  rb.AddForce({2, 0, 0}, ForceMode::Impulse);
  rb.AddForce({1, 0, 0}, ForceMode::VelocityChange);
  // Pushes are held back until the step, so the velocity has not moved yet. The step then applies
  // their sum: (1 + 2) / 1 kg from the impulses plus 1 from the velocity change makes 4.
  EXPECT_EQ(rb.Velocity(), Vec3::Zero());
  Steps(1);
  EXPECT_NEAR(rb.Velocity().x, 4, 1e-5f);
  // Nothing is left over for the step after.
  Steps(1);
  EXPECT_NEAR(rb.Velocity().x, 4, 1e-5f);
}

TEST_F(ForceModeTest, RelativePushesUseTheBodyAxes) {
  Rigidbody& rb = FreeBox(1);
  rb.transform().SetRotation(Quat::Euler(0, 90, 0));  // forward is now +x
  Steps(1);
  rb.AddRelativeForce({0, 0, 10}, ForceMode::Impulse);
  // The torque is about the body's own z axis, which the turn has laid along world x, so both the
  // speed and the spin are expected on x.
  rb.AddRelativeTorque({0, 0, 1}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(rb.Velocity().x, 10, 1e-4f);
  EXPECT_NEAR(rb.Velocity().z, 0, 1e-4f);
  EXPECT_NEAR(rb.AngularVelocity().x, 1, 1e-4f);
}

TEST_F(ForceModeTest, ForceAtAPointAlsoTurns) {
  Rigidbody& rb = FreeBox(12);  // Iyy = 10
  Steps(1);
  // The arm (1, 0, 0) crossed with the impulse (0, 0, 10) is an angular impulse of (0, -10, 0);
  // divided by Iyy = 10 that is -1 rad/s about y. The linear part is the same as for a push
  // through the centre.
  rb.AddForceAtPosition({0, 0, 10}, rb.WorldCenterOfMass() + Vec3{1, 0, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb.Velocity().z, 10.0f / 12, 1e-4f);
  EXPECT_NEAR(rb.AngularVelocity().y, -1, 1e-4f);
}

TEST_F(ForceModeTest, KinematicAndInactiveBodiesIgnorePushes) {
  Rigidbody& kinematic = FreeBox(1);
  kinematic.isKinematic = true;
  GameObject& other = Object("Off", {5, 10, 0});
  Box(other, {1, 1, 1});
  Rigidbody& off = Body(other, 1, false);
  other.SetActive(false);
  Steps(1);
  kinematic.AddForce({10, 0, 0}, ForceMode::VelocityChange);
  kinematic.SetVelocity({10, 0, 0});
  // Pushed while inactive, then reactivated and stepped: the velocity must still be zero, so the
  // push is dropped and not saved for later.
  off.AddForce({10, 0, 0}, ForceMode::VelocityChange);
  Steps(1);
  other.SetActive(true);
  Steps(1);
  EXPECT_EQ(kinematic.Velocity(), Vec3::Zero());
  EXPECT_EQ(kinematic.Position(), (Vec3{0, 10, 0}));
  EXPECT_EQ(off.Velocity(), Vec3::Zero());
}

TEST_F(ForceModeTest, NonFinitePushesAreDropped) {
  Rigidbody& rb = FreeBox(1);
  Steps(1);
  rb.AddForce({NAN, 0, 0}, ForceMode::Impulse);
  rb.AddTorque({0, INFINITY, 0}, ForceMode::VelocityChange);
  // One bad component discards the whole call: y and z stay 0 although their values were finite.
  // The valid push that follows still counts, which gives exactly (1, 0, 0).
  rb.SetVelocity({NAN, 1, 1});
  rb.AddForce({1, 0, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_EQ(rb.Velocity(), (Vec3{1, 0, 0}));
  EXPECT_TRUE(std::isfinite(rb.Position().x));
}

struct SpinCase {
  float limit;
  float spin;
  float expected;
};

// The cap limits the speed without adding any: 100 under a limit of 7 becomes 7, but 3 stays 3. A
// limit of 0 stops the spin altogether.
class SpinLimit : public ForceModeTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinLimit, AngularSpeedIsCapped) {
  const SpinCase& c = GetParam();
  Rigidbody& rb = FreeBox(1);
  rb.maxAngularVelocity = c.limit;
  Steps(1);
  rb.AddTorque({0, c.spin, 0}, ForceMode::VelocityChange);
  Steps(3);
  EXPECT_NEAR(rb.AngularVelocity().Magnitude(), c.expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, SpinLimit,
                         ::testing::Values(SpinCase{7, 100, 7}, SpinCase{20, 100, 20},
                                           SpinCase{7, 3, 3}, SpinCase{0, 5, 0}));

struct DragCase {
  float drag;
  float expected;  // speed left of 10 m/s after one second
};

// With a drag of 1000 the formula's factor would be 1 - 20 = -19 and the speed would flip and
// grow; the expected 0 requires the factor to stop at zero.
class Drag : public ForceModeTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Drag, SlowsTheBodyDown) {
  Rigidbody& rb = FreeBox(1);
  rb.drag = GetParam().drag;
  rb.SetVelocity({10, 0, 0});
  Steps(50);
  EXPECT_NEAR(rb.Velocity().x, GetParam().expected, 0.05f);
}

// drag·dt of the speed goes each step: (1 - 0.02·d)^50 of it is left after a second.
INSTANTIATE_TEST_SUITE_P(Table, Drag,
                         ::testing::Values(DragCase{0, 10}, DragCase{1, 3.66f}, DragCase{5, 0.052f},
                                           DragCase{1000, 0}));

TEST_F(ForceModeTest, GravityCanBeSwitchedOff) {
  GameObject& a = Object("Falls", {0, 10, 0});
  Box(a, {1, 1, 1});
  Rigidbody& falls = Body(a, 1, true);
  GameObject& b = Object("Floats", {5, 10, 0});
  Box(b, {1, 1, 1});
  Rigidbody& floats = Body(b, 1, false);
  Steps(50);
  // 50 steps are one second, so the speed is about g and the drop about 5 m, from 10 to near 5.
  EXPECT_NEAR(falls.Velocity().y, -9.81f, 0.01f);
  EXPECT_LT(falls.Position().y, 6);
  EXPECT_EQ(floats.Velocity(), Vec3::Zero());
  EXPECT_EQ(floats.Position().y, 10);
  floats.useGravity = true;
  Steps(1);
  EXPECT_LT(floats.Velocity().y, 0);
}

// A body's new mass keeps it falling at g, and is its own business: the other bodies' Bullet
// state (here a mark left on one of them) is not set again.
TEST_F(ForceModeTest, AMassChangeRegravitatesOnlyItsBody) {
  GameObject& a = Object("Heavier", {0, 10, 0});
  Box(a, {1, 1, 1});
  Rigidbody& heavier = Body(a, 1);
  GameObject& b = Object("Other", {5, 10, 0});
  Box(b, {1, 1, 1});
  Rigidbody& other = Body(b, 1);
  Steps(1);
  auto& bullet = dynamic_cast<bullet::BulletWorld&>(world());
  bullet.NativeBody(other)->setGravity(btVector3(0, -1, 0));
  // Bullet stores gravity as a force, mass times acceleration. Left at the value for 1 kg, it
  // would pull the 5 kg body at only 9.81 / 5, about 1.96 m/s²; the check expects full g over 10
  // steps, or 0.2 s.
  heavier.mass = 5;
  Vec3 before = heavier.Velocity();
  Steps(10);
  EXPECT_NEAR(heavier.Velocity().y - before.y, -9.81f * 0.2f, 1e-3f);
  EXPECT_EQ(bullet.NativeBody(other)->getGravity().y(), -1);
}

TEST_F(ForceModeTest, SleepingBodiesWakeForAnyPush) {
  Ground();
  GameObject& o = Object("Crate", {0, 0.5f, 0});
  Box(o, {1, 1, 1});
  Rigidbody& rb = Body(o, 1);
  int steps = 0;
  // The cap keeps a body that never settles from hanging the test; the assertion after the loop
  // then fails. The second wait goes on with the same counter, up to 3000 in total.
  while (!rb.IsSleeping() && steps < 1000) {
    Steps(1);
    ++steps;
  }
  ASSERT_TRUE(rb.IsSleeping());
  rb.AddForce({0, 5, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_FALSE(rb.IsSleeping());
  // One step of gravity takes about 0.2 off the 5 m/s, so a body that woke in time still has about
  // 4.8.
  EXPECT_GT(rb.Velocity().y, 4);

  while (!rb.IsSleeping() && steps < 3000) {
    Steps(1);
    ++steps;
  }
  ASSERT_TRUE(rb.IsSleeping());
  rb.SetVelocity({3, 0, 0});
  Steps(1);
  // At 3 m/s a step covers up to 0.06 m, so the bound leaves room for friction, while a body still
  // asleep would not have moved.
  EXPECT_GT(rb.Position().x, 0.02f);
}

}  // namespace
}  // namespace wob::test
