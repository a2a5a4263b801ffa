/*
 * Checks pools of water and magma, ice blocks and snowballs by teleporting player and rival bodies
 * into them. Into and Out each run one physics step, so the lock lengths and fuse times below
 * include those calls. The components' counters show whether a touch was taken, while root
 * objects, shards and velocities show what came of it.
 */
#include <gtest/gtest.h>

#include "game/player/BoundController.h"
#include "game/stage/HazardWorld.h"
#include "game/stage/IceController.h"
#include "game/stage/SnowballController.h"
#include "game/stage/SoundController.h"
#include "game/stage/WaterReaction.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshRenderer.h"

namespace wob::test {
namespace {

TEST(WaterReaction, OneSplashForAFigureSlidingInThenLockedFor19Steps) {
  HazardWorld w;
  WaterReaction& pool = w.Get<WaterReaction>("WaterPool");
  w.Into("Bubble", "WaterPool");
  EXPECT_EQ(w.CountRoots("RWater"), 1);
  EXPECT_EQ(pool.buffer, 1);
  w.Into("Torso", "WaterPool", Vec3(0.5f, 0, 0));
  w.Into("Probe6", "WaterPool", Vec3(-0.5f, 0, 0));
  EXPECT_EQ(w.CountRoots("RWater"), 1) << "more colliders within the lock";
  w.Out("Bubble");
  w.Out("Torso");
  w.Out("Probe6");
  // Two entries and three exits have each run a step since the splash, so 14 of the 19 remain for
  // this loop. The limit of 40 ends it if the lock never opens.
  int locked = 0;
  while (pool.buffer != 0 && locked < 40) {
    w.Frame();
    ++locked;
  }
  // Set to 1 at the splash, 19 steps in all until it reads 0 (3 of them already run above).
  EXPECT_EQ(locked + 5, 19);
  w.Into("Bubble", "WaterPool");
  EXPECT_EQ(w.CountRoots("RWater"), 2);
}

TEST(WaterReaction, RivalsSplashWaterButNeitherSplashNorLockMagma) {
  for (const char* rival : {"Rival", "RivalLimb"}) {
    HazardWorld w;
    w.Into(rival, "WaterPool");
    EXPECT_EQ(w.CountRoots("RWater"), 1) << rival;
    w.Into(rival, "MagmaPool");
    EXPECT_EQ(w.CountRoots("Magma"), 0) << rival;
    // A buffer of 0 shows that the rival left the lock open, which is why the bubble can splash
    // the magma on the very next step.
    EXPECT_EQ(w.Get<WaterReaction>("MagmaPool").buffer, 0) << rival;
    EXPECT_FLOAT_EQ(w.Velocity("Torso").y, 0) << rival;
    w.Into("Bubble", "MagmaPool");
    EXPECT_EQ(w.CountRoots("Magma"), 1) << rival << ": the player still splashes it";
  }
}

// Every step in the pool gives (0, 6, 1.5) to each
// rig body per overlapping player collider: the torso (2 kg) alone gains 3 m/s up a step.
TEST(WaterReaction, MagmaSmokesTheBubbleOnceAndThrowsAFigureLyingInItEveryStep) {
  HazardWorld w;
  w.Into("Torso", "MagmaPool");
  EXPECT_EQ(w.CountRoots("Magma"), 1);
  // The torso is what entered, yet the smoke is started on the bubble.
  EXPECT_GT(w.Get<BoundController>("Bubble").isSmoke, 0);
  EXPECT_TRUE(w.Get<SoundController>("SoundController").sources[5]->IsPlaying());
  w.Frame();  // pushes take effect in the step after the report that gives them
  EXPECT_NEAR(w.Velocity("Torso").y, 1.5f, 1e-3f) << "the enter's (0, 3, 0) on 2 kg";
  // The loop compares each step with the one before, so the smaller push of the entry does not
  // disturb the expected gain.
  float prevY = w.Velocity("Torso").y, prevZ = w.Velocity("Torso").z;
  for (int i = 0; i < 8; ++i) {
    w.Frame();
    Vec3 v = w.Velocity("Torso");
    EXPECT_NEAR(v.y - prevY, 3.0f, 1e-3f) << "step " << i;
    // 1.5 on 2 kg gives 0.75 m/s a step.
    EXPECT_NEAR(v.z - prevZ, 0.75f, 1e-3f) << "step " << i;
    prevY = v.y;
    prevZ = v.z;
  }
  EXPECT_EQ(w.CountRoots("Magma"), 1) << "splashed only once";
}

TEST(WaterReaction, ScrollsItsSharedMaterialAlongVAtItsSpeed) {
  struct Case {
    const char* pool;
    float perSecond;
  };
  for (Case c : {Case{"MagmaPool", 0.5f}, Case{"Inert", -0.25f}, Case{"WaterPool", 0}}) {
    HazardWorld w;
    WaterReaction& pool = w.Get<WaterReaction>(c.pool);
    // The world has already run a frame, so the scroll is measured from here and not from zero.
    // For a speed of 0.5, 50 frames of 0.02 s add 0.5.
    Vec2 start = pool.offset;
    w.Frame(50);  // a second of 0.02 s frames
    EXPECT_NEAR(pool.offset.y - start.y, c.perSecond * 50 * 0.02f, 1e-4f) << c.pool;
    EXPECT_FLOAT_EQ(pool.offset.x, start.x) << c.pool;
    // The offset is checked for each pool, the material's copy of it only where the pool has a
    // material.
    if (pool._targetMaterial) {
      EXPECT_FLOAT_EQ(pool._targetMaterial->offset.y, pool.offset.y);
    }
  }
  HazardWorld w;
  EXPECT_EQ(w.Get<MeshRenderer>("MagmaPool/Surface").SharedMaterial().get(),
            w.Get<WaterReaction>("MagmaPool")._targetMaterial.get())
      << "one material: every surface that uses it scrolls";
}

TEST(IceController, BreaksOnTheBubblesSecondTouchAfterTheLock) {
  HazardWorld w;
  IceController& ice = w.Get<IceController>("Ice");
  EXPECT_EQ(ice.life, 2);
  w.Into("Torso", "Ice");
  EXPECT_EQ(ice.life, 2) << "the ragdoll never counts";
  w.Into("Bubble", "Ice");
  EXPECT_EQ(ice.life, 1);
  w.Out("Bubble");
  w.Into("Bubble", "Ice");
  EXPECT_EQ(ice.life, 1) << "a second touch within 9 steps is the same touch";
  w.Out("Bubble");
  // Together with the three moves since the counted touch, these steps outlast the lock, so the
  // next touch takes the last life.
  w.Frame(9);
  EXPECT_EQ(ice.isTouch, 0);
  // The Ref is taken while the block exists; after the break it is either empty or points to a
  // destroyed object, and Gone accepts both.
  Ref<GameObject> block = &w.Object("Ice");
  w.Into("Bubble", "Ice");
  EXPECT_TRUE(HazardWorld::Gone(block));
  EXPECT_GT(w.Shards(), 0);
}

TEST(SnowballController, APlainBallBurstsAtThePlayersTouchAndIgnoresRivals) {
  HazardWorld w;
  Ref<GameObject> ball = &w.Object("Snowball");
  w.Into("Rival", "Snowball");
  w.Into("RivalLimb", "Snowball");
  EXPECT_FALSE(HazardWorld::Gone(ball));
  // isTouch is still 0, so the rivals have not lit the ball for a later burst either.
  EXPECT_EQ(w.Get<SnowballController>("Snowball").isTouch, 0);
  w.Into("Torso", "Snowball");
  EXPECT_TRUE(HazardWorld::Gone(ball));
  EXPECT_GT(w.Shards(), 0);
}

TEST(SnowballController, AWallBallLitByAnyFigureBurstsNineStepsLater) {
  for (const char* who : {"Rival", "RivalLimb", "Bubble", "Torso"}) {
    HazardWorld w;
    Ref<GameObject> ball = &w.Object("WallBall");
    w.Into(who, "WallBall");
    EXPECT_EQ(w.Get<SnowballController>("WallBall").isTouch, 1) << who;
    // Into has already run the step of the touch, so the fuse is counted from here. The wait below
    // ends after 30 steps, and a ball that never bursts then fails the check for 9.
    int lit = w.Step();
    while (!HazardWorld::Gone(ball) && w.Step() < lit + 30) w.Frame();
    EXPECT_EQ(w.Step() - lit, 9) << who;
    EXPECT_GT(w.Shards(), 0) << who;
  }
}

}  // namespace
}  // namespace wob::test
