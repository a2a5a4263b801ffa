#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameContext.h"
#include "game/player/PlayerController.h"
#include "game/stage/ChilToge.h"
#include "game/stage/DestroyerBall.h"
#include "game/stage/TogeController.h"
#include "platform/fx/ParticleSystem.h"

namespace wob::test {
namespace {

// The spikes' size relative to their laid-out size (2 in the fixture).
float Size(GameContext& w) {
  return w.Object("Spikes").transform().LocalScale().x / 2.0f;
}

// Runs frames with the finger in one state and counts the steps that changed the size, until
// one leaves it unchanged.
int StepsUntilSettled(GameContext& w, bool down) {
  down ? w.Press() : w.Release();
  w.Frame();  // the frame that samples the finger; its step still saw the old state
  int changed = 0;
  for (int i = 0; i < 60; ++i) {
    float before = Size(w);
    w.Frame();
    if (Size(w) == before) return changed;
    ++changed;
  }
  return changed;
}

TEST(SpikeShell, StartsDrawnInAtATenthOfTheLaidOutSize) {
  GameContext w(kReactionFixtures, "Spikes");
  w.Frame();
  EXPECT_FLOAT_EQ(w.Get<TogeController>("Shell").iniSca, 2.0f);
  EXPECT_FLOAT_EQ(Size(w), 0.1f);
  Vec3 s = w.Object("Spikes").transform().LocalScale();
  EXPECT_FLOAT_EQ(s.y, s.x);
  EXPECT_FLOAT_EQ(s.z, s.x);
}

// Out, in and out again, one after the other: 1.5 per held step up to the laid-out size,
// 0.85 per free step with no clamp at the bottom.
TEST(SpikeShell, GrowsAndShrinksInTheStepsItsFactorsGive) {
  struct Phase {
    const char* what;
    bool down;
    int steps;
    float size;
  };
  const Phase phases[] = {
      {"out from drawn in", true, 6, 1.0f},
      {"held at full size", true, 0, 1.0f},
      {"in from full size", false, 15, 0.0874f},  // 0.85^15, just under a tenth
      {"out again", true, 7, 1.0f},
  };
  GameContext w(kReactionFixtures, "Spikes");
  w.Frame();
  for (const Phase& p : phases) {
    EXPECT_EQ(StepsUntilSettled(w, p.down), p.steps) << p.what;
    EXPECT_NEAR(Size(w), p.size, 1e-3f) << p.what;
  }
}

TEST(SpikeShell, ATapOfOneStepGrowsByOneFactorAndShrinksBack) {
  GameContext w(kReactionFixtures, "Spikes");
  w.Frame();
  w.Press();
  w.Frame();  // samples the finger
  w.Release();
  w.Frame();  // its step still sees the finger: one factor of 1.5
  EXPECT_FLOAT_EQ(Size(w), 0.15f);
  w.Frame(10);
  EXPECT_LT(Size(w), 0.1f);
  EXPECT_GT(Size(w), 0.1f * 0.85f);
}

TEST(SpikeShell, TheClearDrawsThemInAtOnceEvenHeldAndThePauseDoesNotStopThem) {
  GameContext w(kReactionFixtures, "Spikes");
  auto& pc = w.Get<PlayerController>("Player");
  w.Frame();
  pc.isPause = 1;  // a skin screen: the spikes still follow the finger
  w.Press();
  w.Frame(8);
  EXPECT_FLOAT_EQ(Size(w), 1.0f);
  pc.isComp = 1;
  w.Frame();
  EXPECT_FLOAT_EQ(Size(w), 0.1f);
  w.Frame(5);
  EXPECT_FLOAT_EQ(Size(w), 0.1f);
}

// The spike child slides along a row of triggers: Snow, Snow, Water, Hall, untagged.
struct FireCase {
  const char* what;
  int isHit;
  int fires;
};

class SpikeFire : public ::testing::TestWithParam<FireCase> {};

TEST_P(SpikeFire, ThrowsOneFirePerSnowOrHallEntry) {
  const FireCase& c = GetParam();
  GameContext w(kReactionFixtures, "Spikes");
  auto& spike = w.Get<ChilToge>("Spike");
  spike.isHit = c.isHit;
  w.Frame();
  Transform& body = w.Object("Spiky").transform();
  std::vector<float> fireZ;
  // 0.25 m a step: several steps inside each trigger, so a throw per stay would show.
  for (float z = -4; z <= 14; z += 0.25f) {
    body.SetPosition({0, 0, z});
    int before = w.CountRoots("Fire");
    w.Frame();
    if (w.CountRoots("Fire") > before) fireZ.push_back(z);
  }
  EXPECT_EQ(static_cast<int>(fireZ.size()), c.fires) << c.what;
  if (c.isHit == 1) {
    EXPECT_GT(spike.buffer, 60);
  }
  if (c.fires == 3) {
    // At the spike where it entered: the front faces of Snow1, Snow2 and Hall1.
    EXPECT_NEAR(fireZ[0], -0.5f - 0.2f, 0.3f);
    EXPECT_NEAR(fireZ[1], 2.5f - 0.2f, 0.3f);
    EXPECT_NEAR(fireZ[2], 8.5f - 0.2f, 0.3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Row, SpikeFire,
                         ::testing::Values(FireCase{"ready", 0, 3}, FireCase{"hit", 1, 0}));

TEST(SpikeFire, AFireSitsWhereTheSpikeWasUnturnedAndRemovesItselfOnItsEightiethStep) {
  GameContext w(kReactionFixtures, "Spikes");
  w.Frame();
  w.Object("Spiky").transform().SetPosition({0, 0, -0.5f});
  w.Frame();
  GameObject* fire = w.engine().Find("Fire");
  ASSERT_NE(fire, nullptr);
  EXPECT_NEAR(fire->transform().Position().z, -0.5f, 1e-4f);
  EXPECT_NEAR(fire->transform().Position().y, 0.5f, 1e-4f);
  EXPECT_EQ(fire->transform().Rotation(), Quat::Identity());
  // Its splash was let go so it outlives the ball.
  GameObject* flame = w.engine().Find("Flame");
  ASSERT_NE(flame, nullptr);
  w.Frame();
  EXPECT_EQ(flame->Parent(), nullptr);
  EXPECT_TRUE(flame->GetComponent<ParticleSystem>()->IsPlaying());
  auto& ball = *fire->GetComponent<DestroyerBall>();
  w.Frame(78);
  EXPECT_EQ(ball.count, 79);
  EXPECT_EQ(w.CountRoots("Fire"), 1);
  w.Frame();
  EXPECT_EQ(w.CountRoots("Fire"), 0);
  EXPECT_NE(w.engine().Find("Flame"), nullptr);
}

// The game's own effect, from data/prefabs.
TEST(SpikeFire, TheGamesFireEffectBurnsAndGoesAway) {
  GameContext w(WOB_DATA_DIR, "Sandbox");
  w.Frame();
  GameObject& fire = w.engine().Instantiate("Fire", {1, 2, 3}, Quat::Identity());
  w.Frame();
  auto* ps = fire.GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_FALSE(ps->Particles().empty());
  w.Frame(DestroyerBall::kLifeSteps);
  EXPECT_EQ(w.CountRoots("Fire"), 0);
}

}  // namespace
}  // namespace wob::test
