#include <gtest/gtest.h>

#include <cmath>

#include "game/player/BoundController.h"
#include "game/player/BubbleWorld.h"
#include "game/player/ChaserController.h"

namespace wob::test {
namespace {

class ChaserControllerTest : public ::testing::Test {
 protected:
  BubbleWorld world{"Chase"};
  ChaserController& rig = world.Get<ChaserController>("Chaser");
  BoundController& bc = world.Get<BoundController>("Bubble");
  Transform& target = world.Object("Target").transform();
  Transform& self = world.Object("Chaser").transform();

  void SetUp() override { world.Frame(); }
};

TEST_F(ChaserControllerTest, KeepsItsOffsetAndCatchesUpAtTwoAndAHalfPerStep) {
  EXPECT_EQ(rig.offset, (Vec3{0, 4, -8}));
  target.SetPosition({10, 1, 0});
  // From x 0 to 10 at 2.5 a step takes four steps; the fifth value shows there is no overshoot.
  // Height stays 1 + 4 and depth 0 - 8.
  for (float x : {2.5f, 5.0f, 7.5f, 10.0f, 10.0f}) {
    world.Frame();
    EXPECT_NEAR(self.Position().x, x, 1e-4);
    EXPECT_NEAR(self.Position().y, 5, 1e-4);
    EXPECT_NEAR(self.Position().z, -8, 1e-4);
  }
}

TEST_F(ChaserControllerTest, TurnsOnlyOnceTheRunIsTwoHundredStepsOld) {
  bc.kos = 200;
  for (int i = 0; i < 20; ++i) {
    target.SetPosition(target.Position() + Vec3{0.5f, 0, 0});
    world.Frame();
  }
  EXPECT_EQ(self.Rotation(), Quat::Identity());

  bc.kos = 201;
  float lastYaw = 0;
  for (int i = 0; i < 40; ++i) {
    target.SetPosition(target.Position() + Vec3{0.5f, 0, 0});
    world.Frame();
    Vec3 e = self.EulerAngles();
    // The target runs along +x, a yaw of 90 degrees, so the yaw must grow every step without
    // passing it.
    EXPECT_GT(e.y, lastYaw);
    EXPECT_LE(e.y, 90.001f);
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    lastYaw = e.y;
  }
  EXPECT_GT(lastYaw, 85);

  // Standing still, the rig keeps its heading.
  world.Frame(3);
  Quat settled = self.Rotation();
  world.Frame(5);
  EXPECT_EQ(self.Rotation(), settled);
}

// A figure that drifts on its way to the goal does not take the camera with it: the rig faces
// the goal, so "ahead" on the stick leads back to the course instead of further off it. Past
// the goal it turns with the motion again.
TEST(ChaserControllerGoalTest, FacesTheGoalAheadInsteadOfTheDrift) {
  BubbleWorld world{"ChaseGoal"};
  world.Frame();
  world.Get<BoundController>("Bubble").kos = 201;
  Transform& target = world.Object("Target").transform();
  Transform& self = world.Object("Chaser").transform();
  for (int i = 0; i < 60; ++i) {
    target.SetPosition(target.Position() + Vec3{0.2f, 0, 0.5f});  // drifting right
    world.Frame();
  }
  // The goal lies left of the way it drifts: the camera turned left of straight on.
  Vec3 to = world.Object("Goal").transform().Position() - self.Position();
  float towardsGoal = std::atan2(to.x, to.z) * 180 / 3.14159265f;
  EXPECT_LT(towardsGoal, 0);
  EXPECT_NEAR(self.EulerAngles().y, 360 + towardsGoal, 3.0f);

  // Beyond the goal, moving right, the rig turns right with its motion.
  target.SetPosition({0, 1, 120});
  world.Frame(3);
  for (int i = 0; i < 60; ++i) {
    target.SetPosition(target.Position() + Vec3{0.5f, 0, 0});
    world.Frame();
  }
  EXPECT_GT(self.EulerAngles().y, 80);
  EXPECT_LE(self.EulerAngles().y, 90.001f);
}

}  // namespace
}  // namespace wob::test
