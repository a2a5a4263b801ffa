#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/GameContext.h"
#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "game/stage/GoalController.h"
#include "platform/physics/Rigidbody.h"

namespace wob {
namespace {

using test::GameContext;

// Lets the figure drop where it hangs, without the start kick.
void Drop(GameContext& h) {
  auto& pc = h.Get<PlayerController>("Figure");
  pc.startbuffer = 1;
  pc.StartGame();
}

struct Course {
  const char* scene;
  bool dropFigure;
  bool clears;
  bool perfect;
};

class GoalCourse : public ::testing::TestWithParam<Course> {};

TEST_P(GoalCourse, ClearAndPerfectAreIndependentAndHappenOnce) {
  const Course& c = GetParam();
  GameContext h;
  h.Load(c.scene);
  h.Frames(1);
  auto& goal = h.Get<GoalController>("Goal");
  Transform& pop = h.Object("Perfect").transform();
  EXPECT_EQ(goal.iniPerSca, Vec3(1.5f, 1.5f, 1));
  EXPECT_EQ(pop.LocalScale(), Vec3::Zero()) << "the pop-up starts hidden";
  EXPECT_EQ(goal.pc.get(), &h.Get<PlayerController>("Figure"));
  if (c.dropFigure) Drop(h);
  // Long enough to fall through the volume and rest on the goal for many steps. Nothing
  // reloads in the meantime: the completion count needs 99 steps.
  h.Steps(90);

  auto logs = h.Logs();
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "GOAL"), c.perfect ? 1 : 0);
  EXPECT_EQ(h.Events("Get_Perfect").size(), c.perfect ? 1u : 0u);
  EXPECT_EQ(goal.ishit, c.perfect ? 1 : 0);
  EXPECT_EQ(h.Events("Stage_Clear").size(), c.clears ? 1u : 0u);
  EXPECT_EQ(goal.isGoal, c.clears ? 1 : 0);
  EXPECT_EQ(h.Get<Rigidbody>("Goal").isKinematic, !c.clears) << "released by the clear";
  EXPECT_EQ(h.Get<PlayerController>("Figure").isComp != 0, c.clears);
  // The pop-up, once shown, lands exactly on its laid-out scale.
  EXPECT_EQ(pop.LocalScale(), c.perfect ? goal.iniPerSca : Vec3::Zero());
}

INSTANTIATE_TEST_SUITE_P(ByPlacement, GoalCourse,
                         ::testing::Values(Course{"GoalBoth", true, true, true},
                                           Course{"GoalSolidOnly", true, false, true},
                                           Course{"GoalZoneOnly", true, true, false},
                                           // Rival bodies (7) and bubbles (8) drop on it.
                                           Course{"GoalRivals", false, false, false}));

TEST(GoalCourse, ThePopUpOvershootsOnTheWay) {
  GameContext h;
  h.Load("GoalSolidOnly");
  h.Frames(1);
  Drop(h);
  auto& goal = h.Get<GoalController>("Goal");
  for (int i = 0; i < 200 && goal.ishit == 0; ++i) h.Steps(1);
  ASSERT_EQ(goal.ishit, 1);
  float peak = 0;
  for (int frame = 0; frame < 40; ++frame) {
    h.Frames(1);
    peak = std::max(peak, h.Object("Perfect").transform().LocalScale().x);
  }
  EXPECT_GT(peak, 1.5f * 1.05f) << "back ease-out";
  EXPECT_EQ(h.Object("Perfect").transform().LocalScale(), goal.iniPerSca);
}

TEST(FailVolume, OnlyTheBubbleFailsTheRun) {
  for (bool bubbleHeldBack : {false, true}) {
    SCOPED_TRACE(bubbleHeldBack ? "limbs only" : "whole figure");
    GameContext h;
    h.Load("Fail");
    h.Frames(1);
    if (bubbleHeldBack) {
      // The bound body stays kinematic where it is; the rest of the rig drops.
      h.Get<Ragcontroller>("Figure").bound = h.Object("Figure/Bubble").GetComponent<Rigidbody>();
    }
    Ref<PlayerController> pc = &h.Get<PlayerController>("Figure");
    Ref<GameObject> body = &h.Object("Figure/Body");
    Drop(h);
    // The fail fades out and reloads; stop at the fail, before the reload frees the figure.
    for (int i = 0; i < 120 && pc->isFail == 0; ++i) h.Steps(1);
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->isFail, bubbleHeldBack ? 0 : 1);
    EXPECT_EQ(h.store().GetInt("FailCount"), bubbleHeldBack ? 0 : 1);
    EXPECT_EQ(h.Events("Stage_Fail").size(), bubbleHeldBack ? 0u : 1u);
    if (bubbleHeldBack) {
      EXPECT_LT(body->transform().Position().y, -7) << "the body went through";
    }
  }
}

TEST(FailVolume, RivalsFallingInLeaveThePlayerAlone) {
  GameContext h;
  h.Load("Fail");
  h.Frames(1);
  h.Steps(100);
  EXPECT_LT(h.Object("RivalBubble").transform().Position().y, -7);
  EXPECT_LT(h.Object("RivalBody").transform().Position().y, -7);
  EXPECT_EQ(h.Get<PlayerController>("Figure").isFail, 0);
  EXPECT_TRUE(h.Events("Stage_Fail").empty());
}

}  // namespace
}  // namespace wob
