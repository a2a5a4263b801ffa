/*
 * Runs the junior scene frame by frame and checks how its shell inflates under a held finger, how
 * the shell's gizmo moves, and how its rig goes limp. Each test builds its own context and runs at
 * least one frame before pressing, so start-up has already emptied the shell. A press or release
 * takes one frame to be sampled, and its effect is read from the frame after.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/GameContext.h"
#include "game/player/BoundController.h"
#include "game/player/JuniorController.h"
#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/Rigidbody.h"

namespace wob::test {
namespace {

constexpr const char* kShell = "Junior/Torso/Bubble/Shell";

// The held and released lists give the expected percentage after each frame, leaving out the
// sampling frame. Their lengths also set how many frames run.
struct BreathCase {
  const char* what;
  float authored;  // the modifier's percentage as laid out
  int paused;      // the player's isPause
  int isGoal;      // scene value
  std::vector<float> held, released;
};

class JuniorBreath : public ::testing::TestWithParam<BreathCase> {};

// The junior inflates to 40 whatever its modifier was authored at, deflates to 0, and takes no
// notice of the player's pause.
TEST_P(JuniorBreath, FollowsTheFingerToTheFixedCeiling) {
  const BreathCase& c = GetParam();
  GameContext w(kReactionFixtures, "Junior");
  auto& shell = w.Get<Spherify>(kShell);
  // Must be set before the first frame, which stores it in iniSPScaPercent and then zeroes the
  // shell.
  shell.percentage = c.authored;
  auto& junior = w.Get<JuniorController>("Junior/Torso/Bubble");
  junior.isGoal = c.isGoal;
  w.Frame();
  EXPECT_FLOAT_EQ(junior.iniSPScaPercent, c.authored);
  EXPECT_EQ(shell.percentage, 0);
  w.Get<PlayerController>("Player").isPause = c.paused;

  w.Press();
  w.Frame();  // samples the finger
  std::vector<float> seen;
  for (size_t i = 0; i < c.held.size(); ++i) {
    w.Frame();
    seen.push_back(shell.percentage);
  }
  // Exact comparison works because the steps are whole multiples of 8, which floats hold without
  // rounding.
  EXPECT_EQ(seen, c.held) << c.what;

  w.Release();
  w.Frame();
  seen.clear();
  for (size_t i = 0; i < c.released.size(); ++i) {
    w.Frame();
    seen.push_back(shell.percentage);
    EXPECT_EQ(shell.gizmoPosition, (Vec3{0, -0.9f, 0})) << c.what;
  }
  EXPECT_EQ(seen, c.released) << c.what;
}

// At 8 a frame, 40 is reached on the fifth; the entries after it show that the value holds.
INSTANTIATE_TEST_SUITE_P(
    Breaths, JuniorBreath,
    ::testing::Values(
        BreathCase{"authored 100", 100, 0, 0, {8, 16, 24, 32, 40, 40, 40}, {32, 24, 16, 8, 0, 0}},
        BreathCase{"authored 24", 24, 0, 0, {8, 16, 24, 32, 40, 40, 40}, {32, 24, 16, 8, 0, 0}},
        BreathCase{"player paused", 100, 1, 0, {8, 16, 24, 32, 40, 40}, {32, 24, 16, 8, 0}},
        BreathCase{"goal set in the scene", 100, 0, 1, {0, 0, 0}, {0, 0}}));

TEST(Junior, ThePlayersBubbleFreezesInThePauseWhileTheJuniorBreathes) {
  GameContext w(kReactionFixtures, "Junior");
  w.Frame();
  w.Get<PlayerController>("Player").isPause = 1;
  w.Press();
  // One frame samples the press and five inflate: 5 * 8 = 40.
  w.Frame(6);
  EXPECT_EQ(w.Get<Spherify>("PlayerBubble/Shell").percentage, 0);
  EXPECT_EQ(w.Get<Spherify>(kShell).percentage, 40);
  EXPECT_EQ(w.Get<JuniorController>("Junior/Torso/Bubble").kas, 1);
}

TEST(Junior, TheGizmoEasesBackFromItsRestPlaceWhileHeld) {
  GameContext w(kReactionFixtures, "Junior");
  auto& shell = w.Get<Spherify>(kShell);
  w.Frame(2);
  EXPECT_EQ(shell.gizmoPosition, (Vec3{0, -0.9f, 0}));
  w.Press();
  w.Frame();
  for (int i = 1; i <= 12; ++i) {
    w.Frame();
    EXPECT_NEAR(shell.gizmoPosition.y, -0.9f + 0.1f * i, 1e-4f) << "step " << i;
  }
  // Twelve steps of 0.1 lead from -0.9 to 0.3 within rounding; one more frame must land on 0.3
  // exactly.
  w.Frame();
  EXPECT_EQ(shell.gizmoPosition, (Vec3{0, 0.3f, 0}));
  EXPECT_EQ(shell.gizmoScale, (Vec3{1.2f, 1.2f, 1.2f}));
}

TEST(Junior, ItsRigIsLimpAgainOneStepAfterBeingPosed) {
  GameContext w(kReactionFixtures, "Junior");
  w.Frame();
  auto& rc = w.Get<Ragcontroller>("Junior");
  auto& torso = w.Get<Rigidbody>("Junior/Torso");
  EXPECT_FALSE(torso.isKinematic);
  EXPECT_TRUE(w.Get<Rigidbody>("Junior/Torso/Bubble").isKinematic);
  // Posing takes effect at once, without a frame; the next frame undoes it.
  rc.SetRagdoll(false);
  EXPECT_TRUE(torso.isKinematic);
  w.Frame();
  EXPECT_FALSE(torso.isKinematic);
  EXPECT_FALSE(w.Get<Rigidbody>("Junior/Arm").isKinematic);
}

}  // namespace
}  // namespace wob::test
