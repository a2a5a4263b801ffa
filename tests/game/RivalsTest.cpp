#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/GameContext.h"
#include "game/battle/BoundControllerEnemy.h"
#include "game/battle/EnemyController.h"
#include "game/battle/EnemyManager.h"
#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "platform/Random.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/Rigidbody.h"

namespace wob {
namespace {

using test::GameContext;

// ---------------------------------------------------------------- the roster

struct Placement {
  std::vector<int> active;  // roster indices switched on
  std::vector<int> slots;   // for each active rival, the index of its position, -1 if none
};

// Loads the roster fixture at `level` with the engine seeded, runs the manager's start.
Placement PlaceAt(int level, uint64_t seed, int predex = 0) {
  GameContext h;
  if (level > 0) h.store().SetInt("TextLevel", level);
  h.Load("Roster");
  auto& em = h.Get<EnemyManager>("EnemyManager");
  em.predex = predex;
  h.engine().GetRandom().Seed(seed);
  h.Frames(1);
  Placement out;
  for (int i = 0; i < static_cast<int>(em.enemys.size()); ++i) {
    GameObject& rival = *em.enemys[i];
    if (!rival.ActiveSelf()) continue;
    out.active.push_back(i);
    int slot = -1;
    for (int p = 0; p < static_cast<int>(em.Poses.size()); ++p) {
      if (Vec3::Distance(rival.transform().Position(), em.Poses[p]) < 1e-4f) slot = p;
    }
    out.slots.push_back(slot);
  }
  return out;
}

TEST(EnemyManager, NoRivalOnAFirstLaunchNorAtLevelOne) {
  for (int level : {0, 1}) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
      EXPECT_TRUE(PlaceAt(level, seed).active.empty()) << "level " << level;
    }
  }
}

TEST(EnemyManager, LevelsTwoAndThreeShowTheFirstRivalWhereTheSceneHasIt) {
  for (int level : {2, 3}) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
      Placement p = PlaceAt(level, seed);
      ASSERT_EQ(p.active, std::vector<int>{0}) << "level " << level;
      EXPECT_EQ(p.slots[0], -1) << "never moved onto a prepared position";
    }
  }
  GameContext h;
  h.store().SetInt("TextLevel", 2);
  h.Load("Roster");
  h.Frames(1);
  EXPECT_EQ(h.Get<EnemyManager>("EnemyManager").enemys[0]->transform().Position(), Vec3(-2, 0, 4));
}

// Over many seeds: how many rivals each level draws and from how far down the roster.
struct LevelRow {
  int level;
  int maxActive;  // distinct rivals at most
  int roster;     // drawn from the first `roster` entries
};

class EnemyManagerByLevel : public ::testing::TestWithParam<LevelRow> {};

TEST_P(EnemyManagerByLevel, DrawsFromTheLevelsPartOfTheRoster) {
  const LevelRow& row = GetParam();
  std::set<int> seen;
  std::set<size_t> counts;
  for (uint64_t seed = 1; seed <= 150; ++seed) {
    Placement p = PlaceAt(row.level, seed);
    ASSERT_GE(p.active.size(), 1u);
    ASSERT_LE(p.active.size(), static_cast<size_t>(row.maxActive));
    counts.insert(p.active.size());
    for (size_t i = 0; i < p.active.size(); ++i) {
      EXPECT_LT(p.active[i], row.roster) << "seed " << seed;
      EXPECT_GE(p.slots[i], 0) << "every drawn rival goes to a prepared position";
      seen.insert(p.active[i]);
    }
  }
  EXPECT_EQ(static_cast<int>(seen.size()), row.roster) << "every allowed rival comes up";
  EXPECT_EQ(static_cast<int>(*counts.rbegin()), row.maxActive);
}

INSTANTIATE_TEST_SUITE_P(Rows, EnemyManagerByLevel,
                         ::testing::Values(LevelRow{4, 1, 4}, LevelRow{6, 1, 4}, LevelRow{7, 2, 4},
                                           LevelRow{10, 2, 4}, LevelRow{11, 2, 5},
                                           LevelRow{16, 2, 6}, LevelRow{21, 3, 7},
                                           LevelRow{40, 3, 8}, LevelRow{41, 3, 9},
                                           LevelRow{200, 3, 9}),
                         [](const auto& row) { return "Level" + std::to_string(row.param.level); });

// The replacement of a position equal to the last one, checked against the raw draws: the
// manager's first draws are the rival, then the position.
TEST(EnemyManager, APositionEqualToTheLastOneMovesOnAndNineBecomesSeven) {
  struct Case {
    int predex;
    int raw;
    int expected;
  };
  for (Case c : {Case{0, 0, 1}, Case{4, 4, 5}, Case{8, 8, 9}, Case{9, 9, 7}, Case{3, 5, 5}}) {
    SCOPED_TRACE("predex " + std::to_string(c.predex) + ", draw " + std::to_string(c.raw));
    uint64_t seed = 1;
    for (;; ++seed) {
      Random mirror(seed);
      mirror.Range(0, 4);
      if (mirror.Range(0, 10) == c.raw) break;
    }
    Placement p = PlaceAt(5, seed, c.predex);
    ASSERT_EQ(p.active.size(), 1u);
    EXPECT_EQ(p.slots[0], c.expected);
  }
}

TEST(EnemyManager, ConsecutiveDrawsNeverShareAPosition) {
  // Level 10 draws once or twice: two rivals never stand on one spot. (With three draws the
  // third may land where the first did.)
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    Placement p = PlaceAt(10, seed);
    std::set<int> slots(p.slots.begin(), p.slots.end());
    if (p.active.size() == 2) {
      EXPECT_EQ(slots.size(), 2u) << "seed " << seed;
    }
  }
}

// ---------------------------------------------------------------- the rival figure

class RivalFigure : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Load("Rivals");
    h.Frames(1);
    ec = &h.Get<EnemyController>("Rival");
    pc = &h.Get<PlayerController>("Figure");
  }
  Vec3 TorsoVelocity() { return ec->rc->bod->Velocity(); }
  Vec3 Body() { return ec->bod->transform().Position(); }
  Vec3 PlayerBody() { return pc->bod->transform().Position(); }
  // Where each body of the rig sits relative to the torso.
  std::vector<Vec3> Offsets() {
    std::vector<Vec3> out;
    for (const Ref<Rigidbody>& body : ec->rc->ragdollRigidbodies) {
      out.push_back(body->Position() - ec->rc->bod->Position());
    }
    return out;
  }
  // The torso behind and above the player, each limb where it was around the torso.
  void ExpectDroppedWhole(const std::vector<Vec3>& pose) {
    Vec3 at = ec->rc->bod->Position();
    Vec3 p = PlayerBody();
    EXPECT_NEAR(at.z, p.z - 10, 0.5f);
    EXPECT_NEAR(at.x, p.x, 5.5f);
    EXPECT_GE(at.y, p.y + 9.5f);
    EXPECT_LE(at.y, p.y + 20.5f);
    std::vector<Vec3> now = Offsets();
    ASSERT_EQ(now.size(), pose.size());
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_LT(Vec3::Distance(now[i], pose[i]), 0.3f)
          << ec->rc->ragdollRigidbodies[i]->gameObject().Name();
    }
  }

  GameContext h;
  Ref<EnemyController> ec;
  Ref<PlayerController> pc;
};

TEST_F(RivalFigure, StartsOnTheFirstHeldFrameOrTenStepsAfterThePlayer) {
  EXPECT_EQ(ec->isStart, 0);
  h.Steps(1);
  EXPECT_EQ(ec->player.get(), pc->bod.get()) << "picked up from the skin manager";
  EXPECT_TRUE(ec->rc->ragdollRigidbodies[0]->isKinematic) << "posed until it starts";
  h.Press();
  h.Frames(1);
  EXPECT_EQ(ec->isStart, 1);

  GameContext other;
  other.Load("Rivals");
  other.Frames(1);
  auto& rival = other.Get<EnemyController>("Rival");
  other.Get<PlayerController>("Figure").StartGame();
  other.Steps(9);
  EXPECT_EQ(rival.isStart, 0);
  other.Steps(1);
  EXPECT_EQ(rival.isStart, 1) << "the 10-step start check";
}

TEST_F(RivalFigure, WarmUpThenActiveAndRestStretchesSwellAndFlattenTheBubble) {
  ec->ebuffer = 300;  // one long active stretch
  pc->StartGame();
  h.Steps(10);
  ASSERT_EQ(ec->isStart, 1);
  auto& bc = h.Get<BoundControllerEnemy>("Rival/Body/Bubble");
  Transform& bound = ec->Bound->transform();
  h.Steps(95);
  EXPECT_EQ(bound.LocalScale().x, EnemyController::kStartScale) << "still warming up";
  EXPECT_GT(bc.sp1->percentage, 0) << "the modifier follows the stretch all the same";
  h.Steps(10);
  EXPECT_GT(bound.LocalScale().x, EnemyController::kStartScale);
  // Into a rest: the object shrinks and the modifier lets its air out.
  ec->ebuffer = 0;
  ec->tbuffer = -50;
  h.Steps(10);
  EXPECT_LE(bound.LocalScale().x, EnemyController::kStartScale);
  EXPECT_LE(bc.sp1->percentage, 0);
  EXPECT_EQ(bc.sp1->gizmoPosition, BoundControllerEnemy::kRestGizmo);
  // The rest ends at tbuffer and a fresh mood is drawn.
  h.Steps(45);
  EXPECT_GE(ec->ebuffer, 99);
  EXPECT_LT(ec->tbuffer, -19);
}

TEST_F(RivalFigure, SteersTowardsThePlayerAndStopsDeadFarAhead) {
  pc->StartGame();
  h.Steps(10);
  ec->inibuffer = 200;  // past the warm-up
  ec->ebuffer = 1000;
  ec->isBod = 1;  // works out its input without pushing, so physics stays out of the way
  // Level with the player sideways: the sideways input is kept.
  ec->movementInput = {0.3f, 0, 0};
  ec->player = ec->bod;  // chase itself: level on x, not behind, not far ahead
  h.Steps(1);
  EXPECT_FLOAT_EQ(ec->movementInput.x, 0.3f);

  // A dummy target 20.5 behind the rival: all torso velocity goes, every step.
  GameObject& target = h.engine().CreateObject("Target");
  ec->player = &target;
  for (int i = 0; i < 5; ++i) {
    target.transform().SetPosition(Body() + Vec3{0, 0, -20.5f});
    ec->rc->bod->SetVelocity({2, 0, 6});
    h.Steps(1);
    EXPECT_EQ(ec->movementInput.z, 0);
    EXPECT_NEAR(TorsoVelocity().z, 0, 0.05f);
    EXPECT_NEAR(TorsoVelocity().x, 0, 0.05f);
  }
  // Between 0 and 20 ahead the forward input is left as it was.
  ec->movementInput.z = 0.7f;
  target.transform().SetPosition(Body() + Vec3{0, 0, -10});
  h.Steps(1);
  EXPECT_FLOAT_EQ(ec->movementInput.z, 0.7f);
  // Behind and to the left of the target: pushed forward and right, hard.
  target.transform().SetPosition(Body() + Vec3{4, 0, 6});
  h.Steps(1);
  EXPECT_GT(ec->movementInput.z, 30);
  EXPECT_GT(ec->movementInput.x, 1.5f);
}

TEST_F(RivalFigure, AFallDropsItWholeBehindAndAboveThePlayerWithoutFailingThePlayer) {
  h.Press();
  h.Steps(5);
  // Off the floor's side: it falls into the fail volume below.
  ec->transform().SetPosition({30, 0, 0});
  std::vector<Vec3> pose;
  for (int i = 0; i < 200 && ec->isFail == 0; ++i) {
    pose = Offsets();
    h.Steps(1);
  }
  ASSERT_EQ(ec->isFail, 1);
  ExpectDroppedWhole(pose);
  EXPECT_EQ(pc->isFail, 0);
  EXPECT_TRUE(h.Events("Stage_Fail").empty());

  // While it drops it does not steer, yet its bubble still mirrors the finger.
  ec->inibuffer = 200;  // past the warm-up, so the chase shows as soon as it resumes
  ec->ebuffer = 1000;
  Vec3 input = ec->movementInput;
  Vec3 dropped = ec->transform().Position();
  ec->Fail();
  EXPECT_EQ(ec->transform().Position(), dropped) << "a second fail while dropping";
  h.Steps(EnemyController::kDropSteps - 2);
  EXPECT_EQ(ec->isFail, 1);
  EXPECT_EQ(ec->movementInput, input);
  EXPECT_EQ(h.Get<BoundControllerEnemy>("Rival/Body/Bubble").touch, 1);
  // Landed: it chases again.
  h.Steps(3);
  EXPECT_EQ(ec->isFail, 0);
  EXPECT_NE(ec->movementInput, input);
}

// However far its bodies have tumbled from its root, a fall puts the torso at the drop point
// and every limb where it was around the torso, at rest.
TEST_F(RivalFigure, AFallCarriesEveryBodyWithTheTorso) {
  pc->StartGame();
  h.Steps(20);
  for (const Ref<Rigidbody>& body : ec->rc->ragdollRigidbodies) {
    body->transform().SetPosition(body->Position() + Vec3{4, 0, 25});
    body->SetVelocity({3, 1, 12});
    body->SetAngularVelocity({2, 0, 2});
  }
  h.Steps(1);
  std::vector<Vec3> pose = Offsets();
  ec->Fail();
  ExpectDroppedWhole(pose);
  for (const Ref<Rigidbody>& body : ec->rc->ragdollRigidbodies) {
    EXPECT_EQ(body->Velocity(), Vec3::Zero());
    EXPECT_EQ(body->AngularVelocity(), Vec3::Zero());
  }
}

// A throw that carries a rival past the fail volumes (through a wall within a step, or along
// the course past its end) counts as a fall; ahead within the chase's reach it does not.
TEST_F(RivalFigure, ARivalThrownFarBelowBesideOrAheadOfThePlayerIsDroppedBack) {
  struct Case {
    const char* name;
    Vec3 offset;  // from the player's body
    bool lost;
  };
  for (Case c : {Case{"far aside", {70, 2, 0}, true}, Case{"far below", {5, -35, 0}, true},
                 Case{"far ahead", {2, 1, 70}, true}, Case{"ahead", {2, 1, 40}, false},
                 Case{"far behind", {2, 1, -70}, false}, Case{"near", {8, -3, 6}, false}}) {
    SCOPED_TRACE(c.name);
    GameContext g;
    g.Load("Rivals");
    g.Frames(1);
    auto& rival = g.Get<EnemyController>("Rival");
    auto& player = g.Get<PlayerController>("Figure");
    player.StartGame();
    g.Steps(12);
    ASSERT_EQ(rival.isStart, 1);
    for (const Ref<Rigidbody>& body : rival.rc->ragdollRigidbodies) body->useGravity = false;
    rival.rc->PlaceTorsoAt(player.bod->transform().Position() + c.offset);
    g.Steps(1);
    EXPECT_EQ(rival.isFail, c.lost ? 1 : 0);
    if (c.lost) {
      Vec3 p = player.bod->transform().Position();
      EXPECT_NEAR(rival.rc->bod->Position().z, p.z - 10, 0.5f);
    }
  }
}

TEST_F(RivalFigure, OnCompFreezesTheAiAndFlattensTheBubble) {
  pc->StartGame();
  h.Steps(10);
  ec->OnComp();
  ec->OnComp();
  auto& bc = h.Get<BoundControllerEnemy>("Rival/Body/Bubble");
  EXPECT_EQ(bc.isGoal, 1);
  EXPECT_TRUE(ec->face3->ActiveSelf());
  int startbuffer = ec->startbuffer;
  h.Steps(20);
  EXPECT_EQ(ec->isComp, 21);
  EXPECT_EQ(ec->startbuffer, startbuffer);
  EXPECT_LE(bc.sp1->percentage, 0);
}

// The bubble's downward press: only while the finger is held, more than 200 steps after the
// first press, in the open (check 1), and never with Carby. Floated with gravity off, so the
// torso's vertical speed is the press alone.
TEST(RivalBubble, PressesDownOnlyWhileHeldLateAndInTheOpen) {
  struct Case {
    const char* name;
    bool held;
    int kos;
    int check;
    int carby;
    bool presses;
  };
  for (Case c :
       {Case{"held, late, open", true, 250, 1, 0, true}, Case{"released", false, 250, 1, 0, false},
        Case{"early", true, 150, 1, 0, false}, Case{"in a volume", true, 250, 0, 0, false},
        Case{"Carby", true, 250, 1, 1, false}}) {
    SCOPED_TRACE(c.name);
    GameContext h;
    h.Load("Rivals");
    h.Press();
    h.Steps(3);
    auto& ec = h.Get<EnemyController>("Rival");
    auto& bc = h.Get<BoundControllerEnemy>("Rival/Body/Bubble");
    ASSERT_EQ(ec.isStart, 1);
    ASSERT_EQ(bc.kas, 1);
    ec.isBod = 1;  // the AI pushes nothing
    ec.transform().SetPosition({3, 6, 0});
    for (const Ref<Rigidbody>& body : ec.rc->ragdollRigidbodies) {
      body->useGravity = false;
      body->SetVelocity(Vec3::Zero());
    }
    if (!c.held) h.Release();
    h.Frames(1);
    bc.kos = c.kos;
    bc.check = c.check;
    bc.Carby = c.carby;
    Rigidbody& torso = *ec.rc->bod;
    torso.SetVelocity(Vec3::Zero());
    h.Steps(1);
    if (c.presses) {
      EXPECT_NEAR(torso.Velocity().y, -1.375f, 0.01f);
    } else {
      EXPECT_NEAR(torso.Velocity().y, 0, 0.01f);
    }
  }
}

// ---------------------------------------------------------------- knock-over figures

TEST(KnockOver, ThePlayersTouchDropsItForwardsOnceAndForGood) {
  GameContext h;
  h.Load("KnockOver");
  h.Frames(2);
  auto kinematic = [&](const std::string& figure) {
    return h.Object(figure + "/Body").GetComponent<Rigidbody>()->isKinematic;
  };
  EXPECT_TRUE(kinematic("Bystander"));
  EXPECT_FALSE(kinematic("Limp")) << "isF starts it limp";
  // Both balls fly at their figures from in front.
  h.Get<Rigidbody>("PlayerBall").SetVelocity({0, 0, -6});
  h.Get<Rigidbody>("RivalBall").SetVelocity({0, 0, -6});
  h.Steps(30);
  EXPECT_FALSE(kinematic("Bystander"));
  EXPECT_GT(h.Object("Bystander/Body").transform().Position().z, 0.3f)
      << "thrown forwards, against the touch";
  EXPECT_TRUE(kinematic("Other")) << "a rival's touch does nothing";
  EXPECT_EQ(h.Object("Other/Body").transform().Position(), Vec3(4, 0.8f, 0));
  h.Steps(200);
  EXPECT_FALSE(kinematic("Bystander")) << "it never gets up again";
  EXPECT_LT(h.Object("Bystander/Body").transform().Position().y, 0.5f) << "down on the ground";
}

}  // namespace
}  // namespace wob
