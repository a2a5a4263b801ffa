#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/GameContext.h"
#include "game/player/BoundController.h"
#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "platform/audio/AudioSource.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace wob::test {
namespace {

// The fixture's rig: torso 2 kg, arm and leg 1 kg each, no gravity, no drag, so every push
// shows up exactly as a velocity.
class BoundControllerTest : public ::testing::Test {
 protected:
  GameContext world{kBubbleFixtures, "Bubble"};
  BoundController& bc = world.Get<BoundController>("Bubble");
  Spherify& shell = world.Get<Spherify>("Shell");
  Rigidbody& torso = world.Get<Rigidbody>("Torso");
  Rigidbody& arm = world.Get<Rigidbody>("Arm");

  void SetUp() override { world.Frame(); }

  // Percentages after each of `frames` frames.
  std::vector<float> Track(int frames) {
    std::vector<float> seen;
    for (int i = 0; i < frames; ++i) {
      world.Frame();
      seen.push_back(shell.percentage);
    }
    return seen;
  }

  std::vector<Collider*> Limbs() {
    return {world.Object("Arm").GetComponent<Collider>(),
            world.Object("Leg").GetComponent<Collider>()};
  }
};

TEST_F(BoundControllerTest, StartsFlatAndRemembersTheAuthoredShape) {
  EXPECT_EQ(bc.iniSPScaPercent, 100);
  EXPECT_EQ(shell.percentage, 0);
  EXPECT_EQ(bc.iniPos, (Vec3{0, 0.3f, 0}));
  EXPECT_EQ(bc.iniSca, (Vec3{1.2f, 1.2f, 1.2f}));
  EXPECT_EQ(bc.isNow, 1);
  EXPECT_TRUE(bc.chaser);
  EXPECT_TRUE(bc.fj);
  EXPECT_TRUE(bc.sc);
}

TEST_F(BoundControllerTest, InflatesBySteadyEightsAndOvershootsTheAuthoredValue) {
  world.Press();
  // The press is seen by the frame after the first step, so the first step stays flat.
  std::vector<float> up = Track(14);
  std::vector<float> expectUp = {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104};
  EXPECT_EQ(up, expectUp);
  EXPECT_EQ(Track(3), (std::vector<float>{104, 104, 104}));

  world.Release();
  std::vector<float> down = Track(14);
  std::vector<float> expectDown = {104, 96, 88, 80, 72, 64, 56, 48, 40, 32, 24, 16, 8, 0};
  EXPECT_EQ(down, expectDown);
  EXPECT_EQ(bc.kas, 1);
  EXPECT_EQ(bc.touch, 0);
}

TEST_F(BoundControllerTest, GizmoEasesBackWhileHeldAndSnapsBackOnRelease) {
  world.Press();
  world.Frame();
  shell.gizmoPosition = {0, 0.6f, 0};
  shell.gizmoScale = {1.3f, 1.2f, 1.2f};
  world.Frame(2);
  EXPECT_NEAR(shell.gizmoPosition.y, 0.4f, 1e-5);
  EXPECT_EQ(shell.gizmoScale, bc.iniSca);
  world.Frame();
  EXPECT_EQ(shell.gizmoPosition, bc.iniPos);

  shell.gizmoPosition = {0, 2, 0};
  world.Release();
  world.Frame(2);
  EXPECT_EQ(shell.gizmoPosition, bc.iniPos);
}

TEST_F(BoundControllerTest, StickIsTurnedByTheCameraYawWithoutTheDownwardMapping) {
  world.Object("MainCamera").transform().SetEulerAngles({0, 90, 0});
  world.Press(0, -1);
  world.Frame();
  // Back on the stick is back in the camera's frame: -z turned by 90 degrees is -x.
  EXPECT_NEAR(bc.movementInput.x, -1, 1e-5);
  EXPECT_NEAR(bc.movementInput.y, 0, 1e-6);
  EXPECT_NEAR(bc.movementInput.z, 0, 1e-5);
}

TEST_F(BoundControllerTest, SmokeDeflatesForTwentyNineStepsWithInputDead) {
  world.Press();
  Track(14);
  ASSERT_EQ(shell.percentage, 104);
  bc.SmokeOut();
  EXPECT_TRUE(world.Get<ParticleSystem>("Smoke").IsPlaying());
  world.Frame(10);
  EXPECT_EQ(bc.isSmoke, 11);
  bc.SmokeOut();  // no restart while a sequence runs
  EXPECT_EQ(bc.isSmoke, 11);
  world.Frame(18);
  EXPECT_EQ(bc.isSmoke, 29);
  EXPECT_EQ(shell.percentage, 0);
  EXPECT_EQ(bc.touch, 0);
  // The step that ends the sequence frees the same frame's input: still held, so the next
  // step inflates again.
  world.Frame();
  EXPECT_EQ(bc.isSmoke, 0);
  EXPECT_EQ(bc.touch, 1);
  world.Frame();
  EXPECT_EQ(shell.percentage, 8);
}

TEST_F(BoundControllerTest, GoalDeflatesAndIgnoresTheFinger) {
  world.Press();
  Track(6);
  bc.isGoal = 1;
  std::vector<float> seen = Track(6);
  EXPECT_EQ(seen, (std::vector<float>{32, 24, 16, 8, 0, 0}));
  EXPECT_EQ(bc.touch, 0);
}

TEST_F(BoundControllerTest, LimbsTurnSolidFourStepsAfterTheTimerStarts) {
  for (Collider* c : Limbs()) c->isTrigger = true;
  bc.stabuff = 1;
  world.Frame(3);
  for (Collider* c : Limbs()) EXPECT_TRUE(c->isTrigger);
  EXPECT_EQ(bc.stabuff, 4);
  world.Frame();
  for (Collider* c : Limbs()) EXPECT_FALSE(c->isTrigger);
  EXPECT_EQ(bc.stabuff, 0);
}

TEST_F(BoundControllerTest, CopiesTheSegmentOnceTheUserHasOne) {
  world.Frame();
  EXPECT_EQ(bc.isSeg, 0);
  world.store().SetString("UserSegment", "B");
  world.store().SetInt("isSegmented", 1);
  world.Frame();
  EXPECT_EQ(bc.isSeg, 1);
  EXPECT_EQ(bc.Segment, "B");
  world.store().SetString("UserSegment", "A");
  world.Frame();
  EXPECT_EQ(bc.Segment, "B");
}

// The downward pull, by skin and by the first-stage flag: the impulse lands on every body.
struct PullCase {
  int skin;
  int isNow;
  float impulse;  // per body, downwards
};

class DownwardPullTest : public BoundControllerTest,
                         public ::testing::WithParamInterface<PullCase> {};

TEST_P(DownwardPullTest, PullsEveryBodyDownOncePerStep) {
  const PullCase& p = GetParam();
  bc.isSkin = p.skin;
  bc.isNow = p.isNow;
  bc.kas = 1;
  bc.kos = 200;
  bc.check = 1;
  world.Press();
  world.Frame();  // kos 201, but the finger is seen only after this step
  world.Frame();  // one pull
  EXPECT_NEAR(torso.Velocity().y, -p.impulse / 2, 1e-4);
  EXPECT_NEAR(arm.Velocity().y, -p.impulse, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Skins, DownwardPullTest,
                         ::testing::Values(PullCase{0, 1, 1.2f}, PullCase{0, 4, 1.3f},
                                           PullCase{2, 1, 1.2f}, PullCase{2, 3, 1.3f},
                                           PullCase{1, 1, 2.5f}, PullCase{3, 1, 0},
                                           PullCase{5, 2, 0}, PullCase{9, 1, 0}));

TEST(BoundControllerPullTest, NoPullBeforeTwoHundredStepsInsideATriggerOrWithCarby) {
  struct Case {
    int kos, check, carby;
  };
  for (Case c : {Case{198, 1, 0}, Case{300, 0, 0}, Case{300, 1, 1}}) {
    GameContext world{kBubbleFixtures, "Bubble"};
    auto& bc = world.Get<BoundController>("Bubble");
    world.Frame();
    bc.kas = 1;
    bc.kos = c.kos;
    bc.check = c.check;
    bc.Carby = c.carby;
    world.Press();
    world.Frame(2);
    EXPECT_EQ(world.Get<Rigidbody>("Torso").Velocity().y, 0) << "kos " << c.kos;
  }
}

// Release launch: (stick x, isSuiko, kos at the release, torso z speed) -> launched?
struct LaunchCase {
  float h;
  int isSuiko;
  int kos;
  float torsoVz;
  bool launches;
  bool keepsX;  // false: x was drawn at random in [-0.5, 0.5]
};

class ReleaseLaunchTest : public BoundControllerTest,
                          public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(ReleaseLaunchTest, LaunchesForwardOnlyWhenTheStageAllowsIt) {
  const LaunchCase& p = GetParam();
  bc.isSuiko = p.isSuiko;
  world.Press(p.h, 1);
  world.Frame(2);
  bc.kas = 0;  // hold kos where the case puts it
  bc.kos = p.kos;
  world.Get<Ragcontroller>("Rig").SetRagdoll(true);
  world.Frame();
  torso.SetVelocity({0, 0, p.torsoVz});
  arm.SetVelocity({0, 0, p.torsoVz});
  world.Frame();
  world.Release();
  world.Frame();  // the release frame pushes; the pushes land in the next step
  world.Frame();

  GameObject* air = world.Object("AirLoc").transform().Find("AirOut")
                        ? &world.Object("AirLoc").transform().Find("AirOut")->gameObject()
                        : nullptr;
  if (!p.launches) {
    EXPECT_EQ(air, nullptr);
    EXPECT_NEAR(arm.Velocity().z, p.torsoVz, 1e-3);
    EXPECT_NEAR(arm.Velocity().x, 0, 1e-4);
    return;
  }
  ASSERT_NE(air, nullptr);
  EXPECT_EQ(air->transform().LocalPosition(), Vec3::Zero());
  EXPECT_EQ(air->transform().LocalScale(), Vec3::One());
  EXPECT_TRUE(air->GetComponent<ParticleSystem>()->IsPlaying());
  // 52.5 forwards and 70 x sideways on every body: the 1 kg arm shows it as it is.
  EXPECT_NEAR(arm.Velocity().z, p.torsoVz + 52.5f, 1e-3);
  EXPECT_NEAR(torso.Velocity().z, p.torsoVz + 26.25f, 1e-3);
  if (p.keepsX) {
    EXPECT_NEAR(arm.Velocity().x, p.h * 70, 1e-3);
  } else {
    EXPECT_LE(std::abs(arm.Velocity().x), 35.001f);
    EXPECT_NE(arm.Velocity().x, p.h * 70);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReleaseLaunchTest,
                         ::testing::Values(LaunchCase{0.5f, 1, 101, 0, true, true},
                                           LaunchCase{-0.2f, 1, 150, 0, true, true},
                                           LaunchCase{0.2f, 1, 150, 0, true, true},
                                           LaunchCase{0.1f, 1, 150, 0, true, false},
                                           LaunchCase{0, 1, 150, 69, true, false},
                                           LaunchCase{0.5f, 1, 100, 0, false, true},
                                           LaunchCase{0.5f, 0, 300, 0, false, true},
                                           LaunchCase{0.5f, 1, 300, 70, false, true}));

TEST_F(BoundControllerTest, PauseFreezesAndAReleaseDuringItIsNeverSeen) {
  GameObject& owner = world.engine().CreateObject("Pauser");
  PlayerController& pc = owner.AddComponent<PlayerController>();
  pc.isPause = 1;
  bc.pc = &pc;
  pc.isPause = 0;
  world.Press();
  Track(4);
  ASSERT_EQ(shell.percentage, 24);

  pc.isPause = 1;
  world.Release();
  EXPECT_EQ(Track(5), (std::vector<float>{24, 24, 24, 24, 24}));
  EXPECT_EQ(bc.touch, 1);

  // The finger is long up, but the release went by while paused: the bubble keeps filling.
  pc.isPause = 0;
  EXPECT_EQ(Track(3), (std::vector<float>{32, 40, 48}));
  EXPECT_EQ(bc.touch, 1);
}

// `check` tells the downward pull that the bubble is out in the open: staying in a trigger
// clears it, leaving one after the 70th step sets it (with a crush sound unless at the goal).
TEST_F(BoundControllerTest, LeavingATriggerLateSetsCheckAndCrushes) {
  GameObject& bubble = world.Object("Bubble");
  bc.check = 1;
  bubble.transform().SetPosition({0, 1, 40});
  world.Frame(2);
  EXPECT_EQ(bc.check, 0);

  bc.kos = 71;
  bubble.transform().SetPosition({0, 1, 60});
  world.Frame(2);
  EXPECT_EQ(bc.check, 1);
  EXPECT_TRUE(world.engine().Find("SoundController")->GetComponents<AudioSource>()[0]->IsPlaying());
}

TEST_F(BoundControllerTest, LeavingATriggerEarlyOrAtTheGoal) {
  struct Case {
    int kos, isGoal;
    int check;
    bool crush;
    const char* tag;
  };
  for (Case c : {Case{70, 0, 0, false, "Untagged"}, Case{71, 1, 1, false, "Untagged"},
                 Case{200, 0, 0, false, "LogHouse"}}) {
    GameContext w{kBubbleFixtures, "Bubble"};
    auto& b = w.Get<BoundController>("Bubble");
    w.Object("Zone").SetTag(c.tag);
    w.Object("Bubble").transform().SetPosition({0, 1, 40});
    w.Frame(2);
    b.kos = c.kos;
    b.isGoal = c.isGoal;
    b.check = 0;
    w.Object("Bubble").transform().SetPosition({0, 1, 60});
    w.Frame(2);
    EXPECT_EQ(b.check, c.check) << "kos " << c.kos << " tag " << c.tag;
    EXPECT_EQ(w.engine().Find("SoundController")->GetComponents<AudioSource>()[0]->IsPlaying(),
              c.crush);
  }
}

}  // namespace
}  // namespace wob::test
