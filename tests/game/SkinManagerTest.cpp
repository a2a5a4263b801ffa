#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "game/GameContext.h"
#include "game/meta/SkinManager.h"
#include "game/player/BoundController.h"
#include "game/player/ChaserController.h"
#include "game/player/PlayerController.h"
#include "game/stage/GoalController.h"
#include "platform/SceneFader.h"
#include "platform/physics/Rigidbody.h"

namespace wob {
namespace {

using test::GameContext;

std::string Skin(int n) {
  return "Skin" + std::to_string(n);
}

// Which of the three figures are active, as "100" for the first only.
std::string ActiveFigures(GameContext& h) {
  std::string s;
  for (int n = 0; n < 3; ++n) s += h.Object(Skin(n)).ActiveSelf() ? '1' : '0';
  return s;
}

PlayerController& Pc(GameContext& h, int n) {
  return *h.engine().FindPath(Skin(n))->GetComponent<PlayerController>();
}

void ExpectFollowedBy(GameContext& h, int n) {
  auto& cc = h.Get<ChaserController>("Chaser");
  EXPECT_EQ(cc.target.get(), &h.Object(Skin(n) + "/Body"));
  EXPECT_EQ(cc.bc.get(), h.Object(Skin(n) + "/Bubble").GetComponent<BoundController>());
}

TEST(SkinCatalogue, StartsWithTheStoredSkin) {
  for (int stored : {-1, 0, 2}) {
    SCOPED_TRACE(stored);
    GameContext h;
    if (stored >= 0) h.store().SetInt("Skin", stored);
    h.Load("Skins");
    h.Frames(1);
    int expected = stored < 0 ? 0 : stored;
    EXPECT_EQ(ActiveFigures(h), std::string(expected == 0 ? "100" : "001"));
    EXPECT_EQ(h.store().GetInt("Skin", -1), expected);
    auto& sm = h.Get<SkinManager>("SkinManager");
    EXPECT_EQ(sm.SkinNum, expected);
    EXPECT_EQ(sm.player.get(), &h.Object(Skin(expected)));
    EXPECT_EQ(sm.nowSkin, 3);
    ExpectFollowedBy(h, expected);
    // No figure was replaced: the first change only activates.
    EXPECT_EQ(Pc(h, expected).isStart, 0);
    EXPECT_EQ(h.Object(Skin(expected)).transform().Position(), Vec3(3.0f * expected, 0, 0));
  }
}

// A number with no figure (from the store or a control's data) would leave none to play:
// the nearest figure is taken instead.
TEST(SkinCatalogue, ANumberOutsideTheCatalogueGivesTheNearestFigure) {
  struct Case {
    int ia, sound;
    const char* active;
  };
  for (const Case& c : {Case{3, 2, "001"}, Case{7, 2, "001"}, Case{-1, 0, "100"}}) {
    SCOPED_TRACE(c.ia);
    GameContext h;
    h.Load("Skins");
    h.Frames(1);
    auto& sm = h.Get<SkinManager>("SkinManager");
    sm.ChangeSkin(c.ia, 1);
    EXPECT_EQ(ActiveFigures(h), c.active);
    EXPECT_EQ(h.store().GetInt("Skin", -1), c.sound);
    EXPECT_EQ(sm.player.get(), h.engine().FindPath("Skin" + std::to_string(c.sound)));
    ExpectFollowedBy(h, c.sound);
    const auto logs = h.Logs();
    EXPECT_NE(std::find(logs.begin(), logs.end(),
                        "PROGRESS: Skin " + std::to_string(c.ia) + " out of range, now " +
                            std::to_string(c.sound)),
              logs.end());
  }
}

struct Swap {
  bool grant;  // ChangeSkin(ia, 1) after a rewarded ad, else the screens' ChangeSkinX(ia)
  // A grant ends the pause and carries the completion count over (0 and 50); a screen's change
  // keeps the new figure's own pause and count (1 and 0).
  int newPause, newComp;
};

class SkinSwap : public ::testing::TestWithParam<Swap> {};

// A swap mid-clear: the old figure is paused at completion step 50 by an offer, the new one
// was paused by a skin screen.
TEST_P(SkinSwap, PutsTheNewFigureWhereTheOldBodyIs) {
  const Swap& c = GetParam();
  GameContext h;
  h.Load("Skins");
  h.Frames(1);
  auto& old = Pc(h, 0);
  old.StartGame();
  h.Steps(30);  // the old figure drops onto the ground and rolls
  old.OnComp();
  old.isComp = 50;
  old.isPause = 1;
  Pc(h, 1).isPause = 1;
  Vec3 oldBody = h.Object("Skin0/Body").transform().Position();

  auto& sm = h.Get<SkinManager>("SkinManager");
  if (c.grant) {
    sm.ChangeSkin(1, 1);
  } else {
    sm.ChangeSkinX(1);
  }
  EXPECT_EQ(ActiveFigures(h), "010");
  EXPECT_EQ(h.store().GetInt("Skin"), 1);
  EXPECT_EQ(sm.player.get(), h.engine().FindPath("Skin1"));
  ExpectFollowedBy(h, 1);
  auto& next = Pc(h, 1);
  EXPECT_LT(Vec3::Distance(h.Object("Skin1/Body").transform().Position(), oldBody), 1e-4f);
  EXPECT_EQ(next.isStart, 1);
  EXPECT_EQ(next.isPause, c.newPause);
  EXPECT_EQ(next.isComp, c.newComp);
  h.Steps(1);
  EXPECT_LT(Vec3::Distance(h.Object("Skin1/Body").transform().Position(), oldBody), 0.5f)
      << "the new figure's rig moved with its root";

  if (c.grant) {
    // The count goes on from 50 and loads the scene at 100 as if nothing happened.
    int steps = 1;
    while (!h.engine().Fader().Busy() && steps < 100) {
      h.Steps(1);
      ++steps;
    }
    EXPECT_EQ(steps, 50);
  }
}

INSTANTIATE_TEST_SUITE_P(GrantOrScreen, SkinSwap,
                         ::testing::Values(Swap{true, 0, 50}, Swap{false, 1, 0}));

// Where each body of a figure sits relative to its torso.
std::vector<Vec3> Pose(GameContext& h, int n) {
  std::vector<Vec3> out;
  Vec3 torso = h.Object(Skin(n) + "/Body").transform().Position();
  for (Rigidbody* body : h.Object(Skin(n)).GetComponentsInChildren<Rigidbody>(true)) {
    out.push_back(body->Position() - torso);
  }
  return out;
}

// Back to a figure that ran earlier in the attempt: its bodies are where it left them, far
// from its root, and all of them come along to the torso's new place, at rest.
TEST(SkinCatalogue, SwappingBackPlacesTheEarlierFigureByItsTorso) {
  GameContext h;
  h.Load("Skins");
  h.Frames(1);
  auto& sm = h.Get<SkinManager>("SkinManager");
  Pc(h, 0).StartGame();
  h.Steps(40);
  ASSERT_GT(Vec3::Distance(h.Object("Skin0/Body").transform().Position(), Vec3::Zero()), 1.0f)
      << "the body has run off its root";
  std::vector<Vec3> pose = Pose(h, 0);
  sm.ChangeSkinX(1);
  h.Object("Skin1/Body").GetComponent<Rigidbody>()->SetVelocity({4, 0, 6});
  h.Steps(40);
  Vec3 at = h.Object("Skin1/Body").transform().Position();
  sm.ChangeSkinX(0);
  EXPECT_EQ(ActiveFigures(h), "100");
  EXPECT_LT(Vec3::Distance(h.Object("Skin0/Body").transform().Position(), at), 1e-4f);
  std::vector<Vec3> now = Pose(h, 0);
  ASSERT_EQ(now.size(), pose.size());
  for (size_t i = 0; i < now.size(); ++i) EXPECT_LT(Vec3::Distance(now[i], pose[i]), 1e-4f);
  for (Rigidbody* body : h.Object("Skin0").GetComponentsInChildren<Rigidbody>()) {
    EXPECT_EQ(body->Velocity(), Vec3::Zero());
  }
  h.Steps(1);
  EXPECT_LT(Vec3::Distance(h.Object("Skin0/Body").transform().Position(), at), 0.5f);
}

TEST(SkinCatalogue, ChoosingTheActiveFigureAgainLeavesItsBodyWhereItIs) {
  GameContext h;
  h.Load("Skins");
  h.Frames(1);
  Pc(h, 0).StartGame();
  h.Steps(40);
  Vec3 body = h.Object("Skin0/Body").transform().Position();
  ASSERT_GT(Vec3::Distance(body, Vec3::Zero()), 0.1f) << "the body has moved off the root";
  h.Get<SkinManager>("SkinManager").ChangeSkin(0, 0);
  EXPECT_LT(Vec3::Distance(h.Object("Skin0/Body").transform().Position(), body), 1e-4f);
  EXPECT_EQ(ActiveFigures(h), "100");
  EXPECT_EQ(Pc(h, 0).isStart, 1);
}

TEST(SkinCatalogue, TheGoalFollowsEverySwapWithinTenSteps) {
  GameContext h;
  h.Load("Skins");
  h.Frames(1);
  auto& goal = h.Get<GoalController>("Goal");
  EXPECT_EQ(goal.pc.get(), &Pc(h, 0));
  for (int skin : {2, 1}) {
    SCOPED_TRACE(skin);
    h.Steps(23);
    h.Get<SkinManager>("SkinManager").ChangeSkinX(skin);
    int steps = 0;
    while (goal.pc.get() != &Pc(h, skin) && steps < 30) {
      h.Steps(1);
      ++steps;
    }
    EXPECT_GE(steps, 1);
    EXPECT_LE(steps, 10);
  }
}

TEST(SkinCatalogue, AsksForAnAdOnlyForASkinNotOwned) {
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "not owned");
    GameContext h;
    if (owned) h.store().SetInt("GetSkin3", 1);
    h.Load("Skins");
    h.Frames(1);
    h.Get<SkinManager>("SkinManager").GetSkin(3);
    auto asked = h.Events("Watch_Reward");
    ASSERT_EQ(asked.size(), owned ? 0u : 1u);
    if (!owned) {
      EXPECT_EQ(GameContext::Params(asked[0])["GetSkin"], 3);
    }
  }
}

}  // namespace
}  // namespace wob
