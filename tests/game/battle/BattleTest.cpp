#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/GameContext.h"
#include "game/battle/BattleContatct.h"
#include "game/battle/BattleController.h"
#include "game/battle/BattleManager.h"
#include "game/battle/BattleSkin.h"
#include "game/battle/BoundControllerX.h"
#include "game/battle/ChilSphereX.h"
#include "game/battle/HPController.h"
#include "game/battle/ToBattleController.h"
#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "game/stage/HitSmoke.h"
#include "platform/SceneFader.h"
#include "platform/fx/CameraImpulse.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

namespace wob {
namespace {

using test::GameContext;

// The battle fixture: two small fighters floating without gravity 6 m apart, their health
// bars, the result texts and cameras, a "BFail" volume off to the side and, switched off,
// two sensor probes that overlap each other.
class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Load("Battle");
    h.Frames(1);
  }

  BattleManager& bm() { return h.Get<BattleManager>("BattleManager"); }
  BattleController& player() { return h.Get<BattleController>("Player"); }
  BattleController& enemy() { return h.Get<BattleController>("Enemy"); }
  BoundControllerX& bubble(const std::string& fighter) {
    return *h.Object(fighter).GetComponentInChildren<BoundControllerX>();
  }
  HPController& bar(const std::string& name) { return h.Get<HPController>(name); }
  Rigidbody& torso(const std::string& fighter) {
    return *h.Object(fighter).transform().Find("bod")->gameObject().GetComponent<Rigidbody>();
  }
  int LogCount(const std::string& text) const {
    auto logs = h.Logs();
    return static_cast<int>(std::count(logs.begin(), logs.end(), text));
  }
  bool Logged(const std::string& text) const { return LogCount(text) > 0; }

  mutable GameContext h;
};

TEST_F(BattleTest, StartsOnceAndOnlyThenLetsTheFightersAct) {
  EXPECT_EQ(bm().iniSca, Vec3(2, 2, 2));
  EXPECT_NEAR(h.Object("Prompt").transform().LocalScale().x, 1.6f, 0.2f) << "pulses from 80 %";
  EXPECT_EQ(h.Object("LoseText").transform().LocalScale(), Vec3::Zero());
  EXPECT_FALSE(h.Object("WinCam").ActiveSelf());
  EXPECT_FALSE(h.Object("LoseCam").ActiveSelf());

  // A touch before the start neither starts the fighter nor counts as a stage press.
  h.Press(0, 1);
  h.Steps(5);
  h.Release();
  h.Steps(2);
  EXPECT_EQ(player().isStart, 0);
  EXPECT_EQ(player().startbuffer, 0);
  EXPECT_FALSE(h.store().Find("RCount").has_value());

  bm().StartBattle();
  bm().StartBattle();
  h.Frames(40);
  EXPECT_EQ(bm().isStart, 1);
  EXPECT_EQ(player().isStartX, 1);
  EXPECT_EQ(player().isStart, 1);
  EXPECT_EQ(enemy().isStartX, 1);
  EXPECT_EQ(enemy().isStart, 0);
  EXPECT_EQ(h.engine().Find("StartButton"), nullptr);
  EXPECT_FALSE(bm().bs->ActiveSelf());
  EXPECT_EQ(h.Object("B1").transform().LocalScale(), Vec3::Zero());
  EXPECT_EQ(h.Object("B2").transform().LocalScale(), Vec3::Zero());
  bm().StartBattle();  // the button is gone: a third start must not reach for it
  h.Frames(2);
  EXPECT_EQ(bm().isStart, 1);
}

TEST_F(BattleTest, BeforeTheStartTouchesPushNothingButAFallDecides) {
  bm().playVec = {1, 0, 0};
  bm().enemVec = {0, 0, -1};
  bm().ImpactGet();
  h.Steps(1);
  EXPECT_EQ(torso("Enemy").Velocity(), Vec3::Zero());
  EXPECT_EQ(torso("Player").Velocity(), Vec3::Zero());

  // Limp (as under the bubble's pull while the finger holds), the rig can fall out already.
  h.Get<Ragcontroller>("Player").SetRagdoll(true);
  torso("Player").transform().SetPosition({12, 1, 0});
  h.Steps(2);
  EXPECT_GE(bm().isFin, 1);
  EXPECT_TRUE(Logged("Enemy Win"));
  EXPECT_FALSE(Logged("Enemy WinMag"));
  EXPECT_TRUE(h.Object("LoseCam").ActiveSelf());
  EXPECT_FALSE(h.Object("WinCam").ActiveSelf());
  EXPECT_EQ(CameraImpulse::LiveImpulses(h.engine()), 0) << "a fall does not shake";
}

TEST_F(BattleTest, TwoSensorsInOneStepFireOnceEachThenStayBlind) {
  bm().StartBattle();
  // The fighters stay put: nothing here is about their pushes.
  player().isStartX = 0;
  enemy().isStartX = 0;
  h.Object("ProbeP").SetActive(true);
  h.Object("ProbeE").SetActive(true);
  std::vector<int> firedP, firedE;
  for (int i = 0; i < 45; ++i) {
    int p = LogCount("Player"), e = LogCount("Enemy");
    h.Steps(1);
    if (LogCount("Player") > p) firedP.push_back(h.Step());
    if (LogCount("Enemy") > e) firedE.push_back(h.Step());
    EXPECT_LE(LogCount("Player") - p, 1);
    EXPECT_LE(LogCount("Enemy") - e, 1);
  }
  ASSERT_EQ(firedP.size(), 3u);
  EXPECT_EQ(firedP, firedE) << "both fire in the same steps";
  EXPECT_EQ(firedP[1] - firedP[0], 20);
  EXPECT_EQ(firedP[2] - firedP[1], 20);
}

// Who is pushed how hard, by who is dashing; each push also costs the pushed side health.
struct Knock {
  const char* name;
  bool playerDashes, enemyDashes;
  Vec3 playerDv, enemyDv;  // torso velocity change (mass 2)
  float playerHP, enemyHP;
  bool shakes;
};

class KnockBackTest : public BattleTest, public ::testing::WithParamInterface<Knock> {};

TEST_P(KnockBackTest, PushesAlongTheOtherSidesDirection) {
  const Knock& k = GetParam();
  bm().StartBattle();
  h.Steps(1);
  // Only the referee's pushes: no run kick, no wander.
  player().isStartX = 0;
  enemy().isStartX = 0;
  h.Steps(1);
  Vec3 p0 = torso("Player").Velocity(), e0 = torso("Enemy").Velocity();
  bm().playVec = {1, 0, 0};
  bm().enemVec = {0, 0, -1};
  player().fbuffer = k.playerDashes ? 5 : 0;
  enemy().fbuffer = k.enemyDashes ? 5 : 0;
  bm().ImpactGet();
  h.Steps(1);
  Vec3 dp = torso("Player").Velocity() - p0, de = torso("Enemy").Velocity() - e0;
  EXPECT_NEAR(Vec3::Distance(dp, k.playerDv), 0, 0.5f) << dp.x << " " << dp.z;
  EXPECT_NEAR(Vec3::Distance(de, k.enemyDv), 0, 0.5f) << de.x << " " << de.z;
  EXPECT_EQ(bar("PlayerHP").HP, k.playerHP);
  EXPECT_EQ(bar("EnemyHP").HP, k.enemyHP);
  EXPECT_EQ(CameraImpulse::LiveImpulses(h.engine()) > 0, k.shakes);
  EXPECT_EQ(Logged("AAAAAAAAAA"), k.playerDashes);
}

INSTANTIATE_TEST_SUITE_P(
    Referee, KnockBackTest,
    ::testing::Values(Knock{"neither", false, false, {0, 0, -75}, {75, 0, 0}, 8, 8, false},
                      Knock{"player", true, false, {}, {100, 0, 0}, 10, 6, true},
                      Knock{"enemy", false, true, {0, 0, -100}, {}, 6, 10, true},
                      Knock{"both", true, true, {}, {100, 0, 0}, 10, 6, true}),
    [](const auto& p) { return std::string(p.param.name); });

// The decision: by whom, by what, and that the first one stands.
struct Decision {
  const char* name;
  int i, isMag;
  const char* log;
  bool win;
};

class DecisionTest : public BattleTest, public ::testing::WithParamInterface<Decision> {};

TEST_P(DecisionTest, ShowsTheResultAndLeaves99StepsLater) {
  const Decision& d = GetParam();
  bm().StartBattle();
  h.Steps(2);
  bm().DecisionBattle(d.i, d.isMag);
  bm().DecisionBattle(1 - d.i, 1 - d.isMag);  // too late: the first decision stands
  EXPECT_EQ(bm().isFin, 1);
  EXPECT_TRUE(Logged(d.log));
  EXPECT_EQ(LogCount("Player Win") + LogCount("Enemy Win"), 1);
  EXPECT_EQ(Logged("Player WinMag") || Logged("Enemy WinMag"), d.isMag == 1);
  EXPECT_EQ(CameraImpulse::LiveImpulses(h.engine()) > 0, d.isMag == 1);
  if (d.isMag == 1) {
    EXPECT_EQ(h.Get<HitSmoke>(d.win ? "EnemySmoke" : "PlayerSmoke").buffer, 1);
  }
  EXPECT_EQ(h.Object("WinCam").ActiveSelf(), d.win);
  EXPECT_EQ(h.Object("LoseCam").ActiveSelf(), !d.win);

  h.Steps(98);
  EXPECT_FALSE(h.engine().Fader().Busy());
  // Both texts grow to the win text's scale, the lose text from its own smaller one.
  EXPECT_EQ(h.Object(d.win ? "WinText" : "LoseText").transform().LocalScale(), Vec3(2, 2, 2));
  EXPECT_EQ(h.Object(d.win ? "LoseText" : "WinText").transform().LocalScale(), Vec3::Zero());
  // Fighters idle once decided, the dash window still runs out.
  player().fbuffer = 30;
  int mphase = enemy().mphase;
  h.Steps(1);
  EXPECT_EQ(bm().isFin, 100);
  EXPECT_TRUE(h.engine().Fader().Busy()) << "the play scene is requested at 100";
  h.Steps(9);
  EXPECT_EQ(player().fbuffer, 0);
  EXPECT_EQ(enemy().mphase, mphase);
  EXPECT_TRUE(h.store().All().empty()) << "a battle writes no key";
}

INSTANTIATE_TEST_SUITE_P(Referee, DecisionTest,
                         ::testing::Values(Decision{"winByFall", 1, 0, "Player Win", true},
                                           Decision{"loseByFall", 0, 0, "Enemy Win", false},
                                           Decision{"winByHealth", 1, 1, "Player WinMag", true},
                                           Decision{"loseByHealth", 0, 1, "Enemy WinMag", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BattleTest, HealthTakesOneHitPer30StepsAndAnEmptyBarDecides) {
  HPController& enemyBar = bar("EnemyHP");
  bm().StartBattle();
  // Kept apart: only the calls below touch the bars.
  player().isStartX = 0;
  enemy().isStartX = 0;
  h.Steps(2);
  enemyBar.DamageHP(3);
  enemyBar.DamageHP(3);
  EXPECT_EQ(enemyBar.HP, 7);
  EXPECT_TRUE(Logged("3 damage "));
  h.Steps(29);
  enemyBar.DamageHP(3);
  EXPECT_EQ(enemyBar.HP, 7) << "still locked 29 steps after the hit";
  h.Steps(1);
  enemyBar.DamageHP(3);
  EXPECT_EQ(enemyBar.HP, 4);
  EXPECT_EQ(bm().isFin, 0);
  h.Steps(30);
  // Past zero: the fill shows the negative value, health stops at 0 and the bar's side loses.
  enemyBar.DamageHP(9);
  EXPECT_EQ(enemyBar.HP, 0);
  EXPECT_FLOAT_EQ(bar("PlayerHP").HPMeter->GetComponent<Image>()->fillAmount, 1) << "untouched";
  auto* meter = enemyBar.HPMeter->GetComponent<Image>();
  EXPECT_FLOAT_EQ(meter->fillAmount, -0.5f);
  EXPECT_EQ(bm().isFin, 1);
  EXPECT_TRUE(Logged("Player WinMag"));
}

TEST_F(BattleTest, BarsShowBeforeTheStartHideOnceItRunsAndFollowTheirFighter) {
  GameObject& playerBar = *bar("PlayerHP").HPBar;
  EXPECT_EQ(bar("PlayerHP").target, &h.Object("Player").transform().Find("bod")->gameObject());
  h.Steps(30);
  EXPECT_EQ(playerBar.transform().LocalScale(), Vec3::One()) << "shown and still before the start";
  bm().StartBattle();
  player().isStartX = 0;
  enemy().isStartX = 0;
  h.Frames(70);
  EXPECT_EQ(playerBar.transform().LocalScale(), Vec3::Zero());
  h.Get<Ragcontroller>("Player").SetRagdoll(true);
  torso("Player").transform().SetPosition({4, 1, -3});
  h.Steps(1);
  EXPECT_NEAR(playerBar.transform().Position().x, 0.8f, 1e-3f) << "at most 0.8 a step";
  h.Steps(10);
  Vec3 at = torso("Player").transform().Position();
  EXPECT_NEAR(playerBar.transform().Position().x, at.x, 1e-3f);
  EXPECT_NEAR(playerBar.transform().Position().y, at.y + 1.5f, 1e-3f) << "keeps its height";
}

TEST_F(BattleTest, ReleaseDashPushesAlongTheStickSignsAndOpensTheWindow) {
  // Before the start the bubble already follows the finger: it inflates, it pulls down from
  // the 11th step after the first press, and a release after 100 steps dashes.
  auto* shell = bubble("Player").sp1.get();
  ASSERT_NE(shell, nullptr);
  h.Press(0.3f, 0.9f);
  h.Steps(3);
  EXPECT_GT(shell->percentage, 0);
  h.Steps(8);
  float pulledAfter10 = torso("Player").Velocity().y;
  h.Steps(2);
  EXPECT_LT(torso("Player").Velocity().y, pulledAfter10 - 0.1f) << "pulled down";
  h.Steps(100);
  Vec3 v0 = torso("Player").Velocity();
  h.Release();
  h.Frames(1);
  EXPECT_EQ(player().fbuffer, 1) << "the window opens with the dash";
  h.Steps(1);
  Vec3 dv = torso("Player").Velocity() - v0;
  // The stick's signs, not its length: (1, 0, 1) x 40 on each body of mass 2.
  EXPECT_NEAR(dv.x, 20, 0.5f);
  EXPECT_NEAR(dv.z, 20, 0.5f);
  h.Steps(37);
  EXPECT_EQ(player().fbuffer, 39);
  h.Steps(1);
  EXPECT_EQ(player().fbuffer, 0);
}

TEST_F(BattleTest, ReleaseDashWithTheStickCentredGoesTheWayTheTorsoFaces) {
  h.Press(0, 0);
  h.Steps(15);
  torso("Player").transform().SetRotation(Quat::Euler(0, 90, 0));  // limp by now
  h.Steps(90);
  Vec3 v0 = torso("Player").Velocity();
  h.Release();
  h.Frames(1);
  h.Steps(1);
  Vec3 dv = torso("Player").Velocity() - v0;
  EXPECT_NEAR(dv.x, 20, 0.5f) << dv.y << " " << dv.z;
  EXPECT_NEAR(dv.z, 0, 0.5f);
}

TEST_F(BattleTest, PlayVecKeepsTheLastSteeredDirection) {
  bm().StartBattle();
  h.Press(0.5f, -0.5f);
  h.Frames(3);
  EXPECT_EQ(bm().playVec, Vec3(0.5f, 0, -0.5f)) << "the stick as it is: no camera, no down";
  h.Press(0, 0);
  h.Frames(3);
  EXPECT_EQ(bm().playVec, Vec3(0.5f, 0, -0.5f));
}

// The selected skin's own parts on the player's fighter, and what they do in a fight.
struct Gear {
  const char* name;
  int skin;
  bool spikes, sphere;
};

// Started, then held still and limp: only the referee's and the parts' pushes move them.
class StandoffTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    bm().StartBattle();
    h.Steps(1);
    // No run kick, no wander.
    player().isStartX = 0;
    enemy().isStartX = 0;
    // Limp, as the fight leaves them.
    h.Get<Ragcontroller>("Player").SetRagdoll(true);
    h.Get<Ragcontroller>("Enemy").SetRagdoll(true);
    // Standing still: the start's kick is spent.
    for (const char* fighter : {"Player", "Enemy"}) {
      for (Rigidbody* b : h.Object(fighter).GetComponentsInChildren<Rigidbody>()) {
        b->SetVelocity(Vec3::Zero());
      }
    }
    h.Steps(1);
  }
};

class GearTest : public StandoffTest, public ::testing::WithParamInterface<Gear> {
 protected:
  void SetUp() override {
    h.store().SetInt("Skin", GetParam().skin);
    StandoffTest::SetUp();
  }
  bool Worn(const std::string& part) {
    return h.Object("Player").transform().Find("bod")->Find(part)->gameObject().ActiveSelf();
  }
};

TEST_P(GearTest, OnlyTheSkinsOwnPartsAreWorn) {
  const Gear& g = GetParam();
  EXPECT_EQ(h.Get<BattleSkin>("Player").skin, g.skin);
  EXPECT_EQ(Worn("Spikes"), g.spikes);
  EXPECT_EQ(Worn("SpikeTips"), g.spikes);
  EXPECT_EQ(Worn("Speed"), g.sphere);
}

TEST_P(GearTest, SpikesThatAreOutThrowTheRivalAwayAlone) {
  const Gear& g = GetParam();
  Vec3 p = torso("Player").transform().Position();
  torso("Enemy").transform().SetPosition(p + Vec3(0, 0, 1.2f));  // in the spikes' reach only
  h.Steps(3);
  EXPECT_FALSE(Logged("Spike")) << "drawn in, they do not hurt";

  Vec3 p0 = torso("Player").Velocity(), e0 = torso("Enemy").Velocity();
  h.Press();
  h.Steps(8);  // out after 6 held steps
  Vec3 dp = torso("Player").Velocity() - p0, de = torso("Enemy").Velocity() - e0;
  EXPECT_EQ(LogCount("Spike"), g.spikes ? 1 : 0) << "once: blind for 20 steps after";
  // Straight away from the spikes: 100 on a torso of mass 2.
  EXPECT_NEAR(de.z, g.spikes ? 50.0f : 0.0f, 0.5f);
  EXPECT_NEAR(de.x, 0, 0.5f);
  EXPECT_NEAR(dp.z, 0, 0.5f) << "the striker is not pushed";
  EXPECT_EQ(bar("EnemyHP").HP, g.spikes ? 7 : 10);
  EXPECT_EQ(bar("PlayerHP").HP, 10);
  EXPECT_EQ(CameraImpulse::LiveImpulses(h.engine()) > 0, g.spikes);
}

TEST_P(GearTest, SnowPopsTheSpeedSphereForAKickAlongTheStick) {
  const Gear& g = GetParam();
  player().movementInput = {1, 0, 0};
  float x0 = torso("Player").Velocity().x;
  torso("Player").transform().SetPosition(h.Object("Drift").transform().Position());
  h.Steps(2);
  // Acce: the stick × 20 on each rig body, a torso of mass 2; snow itself only lifts.
  EXPECT_NEAR(torso("Player").Velocity().x - x0, g.sphere ? 10.0f : 0.0f, 0.5f);
  if (g.sphere) {
    auto* sphere = h.Object("Player").GetComponentInChildren<ChilSphereX>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->isHit, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Skins, GearTest,
                         ::testing::Values(Gear{"plain", 0, false, false},
                                           Gear{"spiky", 4, true, false},
                                           Gear{"sphere", 7, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The rival has no finger on the screen: its spikes come out with its dash.
struct RivalSpikes {
  const char* name;
  bool fingerDown, rivalDashes, strikes;
};

class RivalSpikesTest : public StandoffTest, public ::testing::WithParamInterface<RivalSpikes> {};

TEST_P(RivalSpikesTest, ComeOutWithItsDashAndThrowThePlayerOff) {
  const RivalSpikes& c = GetParam();
  Vec3 e = torso("Enemy").transform().Position();
  torso("Player").transform().SetPosition(e - Vec3(0, 0, 1.2f));
  h.Steps(1);
  Vec3 p0 = torso("Player").Velocity();
  if (c.fingerDown) h.Press();
  if (c.rivalDashes) enemy().fbuffer = 1;
  h.Steps(8);
  EXPECT_EQ(LogCount("Spike"), c.strikes ? 1 : 0);
  EXPECT_NEAR(torso("Player").Velocity().z - p0.z, c.strikes ? -50.0f : 0.0f, 0.5f);
  EXPECT_EQ(bar("PlayerHP").HP, c.strikes ? 7 : 10);
  EXPECT_EQ(bar("EnemyHP").HP, 10);
}

INSTANTIATE_TEST_SUITE_P(Referee, RivalSpikesTest,
                         ::testing::Values(RivalSpikes{"still", false, false, false},
                                           RivalSpikes{"playersFinger", true, false, false},
                                           RivalSpikes{"dashing", false, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BattleTest, OpponentChoosesFirstThenWandersAndDashesOnItsInterval) {
  int fiki = bubble("Enemy").fiki;
  EXPECT_GE(fiki, 200);
  EXPECT_LT(fiki, 300);
  bm().StartBattle();
  int started = h.Step();
  h.Steps(1);
  player().isStartX = 0;  // the player's run kick would carry it into the opponent
  // The first step only chooses a target near the marker, on the world's centre line.
  EXPECT_GE(enemy().mbuffer, 50);
  EXPECT_LT(enemy().mbuffer, 350);
  EXPECT_EQ(enemy().mphase, 0);
  EXPECT_EQ(enemy().targete.x, 0);
  EXPECT_NEAR(enemy().targete.z, 0, 2.0001f);
  EXPECT_EQ(torso("Enemy").Velocity(), Vec3::Zero());
  EXPECT_TRUE(torso("Enemy").isKinematic) << "still posed";
  h.Steps(1);
  EXPECT_EQ(enemy().mphase, 1);
  EXPECT_FALSE(torso("Enemy").isKinematic);
  EXPECT_NE(bm().enemVec, Vec3::Zero());
  // The first dash comes in the step the cycle first exceeds the interval drawn on start.
  int dashStep = -1;
  for (int i = 0; i < 310 && dashStep < 0; ++i) {
    h.Steps(1);
    if (enemy().fbuffer == 1) dashStep = h.Step() - started;
  }
  EXPECT_EQ(dashStep, fiki + 1);
  EXPECT_EQ(enemy().isFukito, 1);
}

// With a reach in the scene data the opponent also watches: a player that comes within reach
// and stays there for its reaction draws a dash at once (no sooner than its rest after the
// last one), thrown harder by the power, and the steer rests while the throw lasts.
TEST_F(BattleTest, WithAReachTheOpponentDashesAtAPlayerThatStaysClose) {
  BoundControllerX& eye = bubble("Enemy");
  eye.dashReach = 3;
  eye.dashWait = 5;
  eye.dashRest = 45;  // longer than the throw
  eye.dashPower = 2;
  bm().StartBattle();
  h.Steps(1);
  player().isStartX = 0;
  int started = h.Step();
  auto place = [&](float distance) {
    Vec3 e = torso("Enemy").transform().Position();
    torso("Player").transform().SetPosition(e - Vec3(0, 0, distance));
    torso("Player").SetVelocity(Vec3::Zero());
  };
  auto dashes = [&](int steps, float distance) {
    std::vector<int> at;
    for (int i = 0; i < steps; ++i) {
      place(distance);
      h.Steps(1);
      if (enemy().fbuffer == 1) at.push_back(h.Step() - started);
    }
    return at;
  };
  // Out of reach, and in reach too briefly: only the interval would dash, and it is far off.
  EXPECT_TRUE(dashes(30, 4).empty());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(dashes(4, 2.5f).empty());
    EXPECT_TRUE(dashes(1, 4).empty());
  }
  // Staying: the dash comes at the reaction's end.
  int before = h.Step() - started;
  Vec3 v0 = torso("Enemy").Velocity();
  std::vector<int> first = dashes(5, 2.5f);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], before + 5);
  EXPECT_EQ(enemy().isFukito, 1);
  EXPECT_LT(torso("Enemy").Velocity().z - v0.z, -30.0f * 2 / torso("Enemy").mass)
      << "thrown at the player, power times harder";
  EXPECT_NEAR(bm().enemVec.z, -1, 0.05f) << "its heading is the throw";
  // The steer rests through the throw (39 steps), and the next dash waits out the rest.
  EXPECT_TRUE(dashes(38, 2.5f).empty());
  EXPECT_EQ(enemy().isFukito, 1);
  EXPECT_TRUE(dashes(1, 2.5f).empty());
  EXPECT_EQ(enemy().isFukito, 0);
  std::vector<int> next = dashes(21, 2.5f);
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(next[0] - first[0], eye.dashRest);
  EXPECT_EQ(eye.fbuffer, 60 - eye.dashRest) << "a new cycle from each dash";
}

// Without a reach (the default) it dashes on its interval alone, however close the player.
TEST_F(BattleTest, WithoutAReachThePlayerCloseByDrawsNoDash) {
  bm().StartBattle();
  h.Steps(1);
  player().isStartX = 0;
  int fiki = bubble("Enemy").fiki;
  for (int i = 0; i < fiki - 2; ++i) {
    Vec3 e = torso("Enemy").transform().Position();
    torso("Player").transform().SetPosition(e - Vec3(0, 0, 2.5f));
    h.Steps(1);
    ASSERT_EQ(enemy().fbuffer, 0) << "step " << i;
  }
}

// ---------------------------------------------------------------- the battle button

struct ButtonCase {
  int level;  // 0: "TextLevel" absent
  bool kept;
};

class BattleButtonTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(BattleButtonTest, StaysFromLevelTen) {
  GameContext h;
  if (GetParam().level > 0) h.store().SetInt("TextLevel", GetParam().level);
  h.Load("BattleEntry");
  h.Frames(1);
  EXPECT_EQ(h.engine().Find("BattleButton") != nullptr, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Entry, BattleButtonTest,
                         ::testing::Values(ButtonCase{0, false}, ButtonCase{9, false},
                                           ButtonCase{10, true}, ButtonCase{25, true}));

TEST(BattleButton, PunchEndsAtItsScaleAndOutDeactivatesWithoutDestroying) {
  GameContext h;
  h.store().SetInt("TextLevel", 10);
  h.Load("BattleEntry");
  h.Frames(1);
  auto& button = h.Get<ToBattleController>("BattleButton");
  GameObject& o = button.gameObject();
  button.PunchScale();
  h.Frames(10);
  EXPECT_GT(o.transform().LocalScale().x, 1.5f);
  button.PunchScale();  // again while it grows
  h.Frames(20);
  button.PunchScale();
  h.Frames(60);
  EXPECT_EQ(o.transform().LocalScale(), Vec3(1.5f, 1.5f, 1.5f));
  button.OutBattleButton();
  h.Frames(40);
  EXPECT_FALSE(o.ActiveSelf());
  EXPECT_FALSE(o.IsDestroyed());
  button.ToBattle();
  EXPECT_TRUE(h.engine().Fader().Busy());
  EXPECT_EQ(h.store().All().size(), 1u) << "only the level set above";
}

TEST(BattleEntry, AClearWithToBattleContinuesIntoTheBattleScene) {
  GameContext h;
  h.Load("Flow");
  h.Frames(1);
  auto& pc = h.Get<PlayerController>("Figure");
  pc.toBattle = 1;
  pc.OnComp();
  for (int i = 0; i < 400 && h.Scenes().size() < 2; ++i) h.Frames(1);
  ASSERT_EQ(h.Scenes().size(), 2u);
  EXPECT_EQ(h.Scenes().back(), "WobbalonPlaBattle");
}

}  // namespace
}  // namespace wob
