#include <algorithm>

#include "physics/PhysicsTestBase.h"

namespace wob::test {
namespace {

class BodyPoseTest : public PhysicsTestBase {
 protected:
  Rigidbody& Crate(const std::string& name, Vec3 at, GameObject* parent = nullptr) {
    GameObject& o = Object(name, at, parent);
    Box(o, {1, 1, 1});
    return Body(o, 1);
  }
};

TEST_F(BodyPoseTest, KinematicSwitchedToDynamicKeepsItsPlaceAndFalls) {
  Rigidbody& rb = Crate("Crate", {2, 5, 1});
  rb.isKinematic = true;
  Steps(20);
  EXPECT_EQ(rb.Position(), (Vec3{2, 5, 1}));
  rb.isKinematic = false;
  Steps(1);
  EXPECT_NEAR(rb.Position().x, 2, 1e-5f);
  EXPECT_NEAR(rb.Position().y, 5, 0.01f);
  EXPECT_NEAR(rb.Position().z, 1, 1e-5f);
  Steps(25);
  EXPECT_LT(rb.Position().y, 4);
  EXPECT_LT(rb.Velocity().y, -4);
  // And back: it stops where it is.
  rb.isKinematic = true;
  Steps(1);
  float y = rb.Position().y;
  Steps(10);
  EXPECT_EQ(rb.Position().y, y);
  EXPECT_EQ(rb.Velocity(), Vec3::Zero());
}

// A ball thrown at 40 m/s moves 0.8 m a step, four times its own size, at a wall 0.1 m
// thick: only the sweep sees the wall between two steps. Switching it off on a live body
// takes effect at the next step.
TEST_F(BodyPoseTest, FastBallStopsAtAThinWallOnlyWhenSwept) {
  struct Case {
    const char* what;
    bool continuous;
    bool switchedLate;  // made the other way first, then switched after joining the world
    bool stopped;
  };
  const Case cases[] = {
      {"swept", true, false, true},
      {"not swept", false, false, false},
      {"sweep switched on after joining", true, true, true},
      {"sweep switched off after joining", false, true, false},
  };
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    z += 10;  // each case in a lane of its own
    GameObject& wall = Object("Wall", {0, 0, z});
    Box(wall, {0.1f, 4, 4});
    GameObject& ball = Object("Ball", {-3, 0, z});
    Sphere(ball, 0.1f);
    Rigidbody& rb = Body(ball, 1, false);
    rb.continuous = c.switchedLate ? !c.continuous : c.continuous;
    Steps(1);
    rb.continuous = c.continuous;
    rb.SetVelocity({40, 0, 0});
    Steps(20);
    if (c.stopped) {
      EXPECT_LT(rb.Position().x, 0) << "went through the wall";
    } else {
      EXPECT_GT(rb.Position().x, 0.5f) << "an unswept ball is expected to pass";
    }
  }
}

TEST_F(BodyPoseTest, KinematicBodiesFollowTheirTransformAndPush) {
  Ground();
  GameObject& mover = Object("Mover", {-3, 0.5f, 0});
  Box(mover, {1, 1, 1});
  Body(mover, 1).isKinematic = true;
  Rigidbody& crate = Crate("Crate", {0, 0.5f, 0});
  Steps(5);
  for (int i = 0; i < 100; ++i) {
    mover.transform().SetPosition({-3 + 0.06f * i, 0.5f, 0});  // 3 m/s
    Steps(1);
  }
  EXPECT_NEAR(mover.GetComponent<Rigidbody>()->Velocity().x, 3, 0.01f);
  EXPECT_NEAR(mover.transform().Position().x, -3 + 0.06f * 99, 1e-4f);
  // Shoved ahead of the mover.
  EXPECT_GT(crate.Position().x, mover.transform().Position().x + 0.9f);
  EXPECT_GT(crate.Position().x, 2);
}

TEST_F(BodyPoseTest, MovePositionSweepsAKinematicBody) {
  GameObject& o = Object("Door", {0, 1, 0});
  Box(o, {1, 1, 1});
  Rigidbody& rb = Body(o, 1);
  rb.isKinematic = true;
  Steps(1);
  rb.MovePosition({1, 1, 0});
  rb.MoveRotation(Quat::Euler(0, 90, 0));
  Steps(1);
  EXPECT_NEAR(o.transform().Position().x, 1, 1e-5f);
  EXPECT_NEAR(Quat::Angle(o.transform().Rotation(), Quat::Euler(0, 90, 0)), 0, 0.01f);
  EXPECT_NEAR(rb.Velocity().x, 50, 0.1f);  // 1 m in one step
}

TEST_F(BodyPoseTest, WritingTheTransformTeleportsADynamicBody) {
  Rigidbody& rb = Crate("Crate", {0, 20, 0});
  Steps(20);
  float speed = rb.Velocity().y;
  rb.transform().SetPosition({10, 30, -2});
  Steps(1);
  EXPECT_NEAR(rb.Position().x, 10, 1e-4f);
  EXPECT_NEAR(rb.Position().y, 30 + speed * 0.02f, 0.05f);
  EXPECT_NEAR(rb.Velocity().y, speed - 9.81f * 0.02f, 0.01f);
  rb.transform().SetRotation(Quat::Euler(0, 0, 30));
  Steps(1);
  EXPECT_NEAR(Quat::Angle(rb.Rotation(), Quat::Euler(0, 0, 30)), 0, 0.1f);
}

TEST_F(BodyPoseTest, MovingAParentCarriesTheBodiesBelowIt) {
  GameObject& root = Object("Figure", {0, 10, 0});
  Rigidbody& a = Crate("A", {-1, 10, 0}, &root);
  Rigidbody& b = Crate("B", {1, 10, 0}, &root);
  a.useGravity = b.useGravity = false;
  Steps(2);
  root.transform().SetPosition({5, 10, 3});  // a skin swap moves the whole figure
  Steps(1);
  EXPECT_NEAR(a.Position().x, 4, 1e-4f);
  EXPECT_NEAR(b.Position().x, 6, 1e-4f);
  EXPECT_NEAR(b.Position().z, 3, 1e-4f);
}

TEST_F(BodyPoseTest, NestedBodiesEachKeepTheirOwnPose) {
  // A body under another body: the parent is shoved aside, the child falls on its own.
  Rigidbody& parent = Crate("Parent", {0, 10, 0});
  Rigidbody& child = Crate("Child", {3, 10, 0}, &parent.gameObject());
  Rigidbody& alone = Crate("Alone", {6, 10, 0});
  Steps(1);
  parent.AddForce({-20, 0, 0}, ForceMode::VelocityChange);
  parent.AddTorque({0, 5, 0}, ForceMode::VelocityChange);
  Steps(30);
  EXPECT_NEAR(child.Position().x, 3, 1e-3f);
  EXPECT_NEAR(child.Position().y, alone.Position().y, 1e-3f);
  EXPECT_NEAR(Quat::Angle(child.Rotation(), Quat::Identity()), 0, 0.05f);
  EXPECT_LT(parent.Position().x, -10);
}

// A body asleep under one that wakes and slides away stays where it lay: its place under the
// moved parent is written again although it sleeps on.
TEST_F(BodyPoseTest, ASleeperUnderAMovingBodyKeepsItsPlace) {
  Ground();
  GameObject& figure = Object("Figure", {0, 0, 0});
  Rigidbody& parent = Crate("Parent", {0, 0.5f, 0}, &figure);
  Rigidbody& child = Crate("Child", {3, 0.5f, 0}, &parent.gameObject());
  int steps = 0;
  while (!(parent.IsSleeping() && child.IsSleeping()) && steps < 500) {
    Steps(1);
    ++steps;
  }
  ASSERT_TRUE(child.IsSleeping()) << "awake after " << steps << " steps";
  Vec3 lay = child.transform().Position();
  parent.AddForce({0, 0, -6}, ForceMode::VelocityChange);
  Steps(20);
  ASSERT_LT(parent.transform().Position().z, -1);
  EXPECT_TRUE(child.IsSleeping());
  EXPECT_NEAR((child.transform().Position() - lay).Magnitude(), 0, 1e-3f);
}

class DeepBody : public BodyPoseTest, public ::testing::WithParamInterface<int> {};

// However deep the body sits, it is told apart from a teleport: it comes to rest and sleeps,
// and a write at the top of its tree still carries it along.
TEST_P(DeepBody, RestsAndFollowsItsTopmostParent) {
  Ground();
  GameObject* top = &Object("Level0", {0, 0, 0});
  GameObject* parent = top;
  for (int i = 1; i < GetParam(); ++i)
    parent = &Object("Level" + std::to_string(i), {0, 0, 0}, parent);
  Rigidbody& crate = Crate("Crate", {0, 0.6f, 0}, parent);
  int steps = 0;
  while (!crate.IsSleeping() && steps < 500) {
    Steps(1);
    ++steps;
  }
  ASSERT_TRUE(crate.IsSleeping()) << "awake after " << steps << " steps";
  top->transform().SetPosition({3, 0, 0});
  Steps(1);
  EXPECT_NEAR(crate.Position().x, 3, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Depths, DeepBody, ::testing::Values(1, 5, 30));

TEST_F(BodyPoseTest, PosesAreWrittenBackAfterEachStep) {
  Rigidbody& rb = Crate("Spinner", {0, 5, 0});
  rb.useGravity = false;
  rb.angularDrag = 0;
  Steps(1);
  rb.AddTorque({0, 2, 0}, ForceMode::VelocityChange);
  rb.AddForce({1, 0, 0}, ForceMode::VelocityChange);
  Steps(50);  // one second at 2 rad/s and 1 m/s
  EXPECT_NEAR(rb.transform().Position().x, 1, 1e-3f);
  float angle = Quat::Angle(rb.transform().Rotation(), Quat::Identity());
  EXPECT_NEAR(angle, 2 / (3.14159265f / 180), 0.5f);
}

TEST_F(BodyPoseTest, DeactivatedBodiesStopAndRestart) {
  Rigidbody& rb = Crate("Crate", {0, 20, 0});
  Steps(10);
  rb.gameObject().SetActive(false);
  Vec3 at = rb.Position();
  Steps(10);
  EXPECT_EQ(rb.Position(), at);
  rb.gameObject().SetActive(true);
  Steps(1);
  // It starts again from rest.
  EXPECT_NEAR(rb.Velocity().y, -9.81f * 0.02f, 1e-3f);
}

// Without its body the collider stays behind as a static one, and follows its object when the
// object is moved.
TEST_F(BodyPoseTest, ACollidersBodyDisabledLeavesItStaticAndFollowingItsObject) {
  Rigidbody& rb = Crate("Crate", {0, 0, 0});
  rb.useGravity = false;
  Steps(2);
  rb.SetEnabled(false);
  Steps(2);
  rb.transform().SetPosition({10, 0, 0});
  Steps(1);
  GameObject& ball = Object("Ball", {10, 2, 0});
  Sphere(ball, 0.25f);
  Body(ball, 1);
  Log(ball, "ball");
  Steps(60);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "ball:ContactEnter:Crate"), 1);
  EXPECT_GT(ball.transform().Position().y, 0.5f);  // resting on top, not fallen through
}

}  // namespace
}  // namespace wob::test
