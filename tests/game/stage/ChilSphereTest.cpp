/*
 * Runs spheres and a smoke effect in a small scene and checks when they react, how long they stay
 * locked and what a pop does to the carrier. The MoveTo helper both places an object and runs a
 * frame, so a trigger entered by the move has been handled on return. The tests then read the
 * isHit flag and the buffer counter, along with scale, renderer, spawned effects, torso speed and
 * sound. The counters advance with the steps, so the number of frames run is part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/GameContext.h"
#include "game/player/PlayerController.h"
#include "game/stage/ChilSphere.h"
#include "game/stage/HitSmoke.h"
#include "game/stage/SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace wob::test {
namespace {

constexpr const char* kFixtures = WOB_FIXTURES "/hazards";

struct SphereWorld : GameContext {
  SphereWorld() : GameContext(kFixtures, "Sphere") { Frame(); }
  void MoveTo(const std::string& name, Vec3 p) {
    Object(name).transform().SetPosition(p);
    Frame();
  }
  ChilSphere& Sphere(const std::string& name) { return Get<ChilSphere>(name); }
  float TorsoSpeedZ() { return Get<Rigidbody>("Torso").Velocity().z; }
  // The burst is picked by its index, so this depends on the order of the controller's sources.
  bool BurstSounds() { return Get<SoundController>("SoundController").sources[2]->IsPlaying(); }
};

TEST(ChilSphere, PopsInSnowOrHallKicksTheCarrierAndSoundsABurst) {
  for (const char* zone : {"Snow", "Hall"}) {
    SphereWorld w;
    // The input gives the kick its direction and size: 1 × 20 on a mass of 2 makes the speed of 10
    // expected below.
    w.Get<PlayerController>("Player").movementInput = Vec3(0, 0, 1);
    Vec3 at = w.Object(zone).transform().Position();
    w.MoveTo("Speed", at);
    w.Frame();
    ChilSphere& s = w.Sphere("Speed");
    EXPECT_EQ(s.isHit, 1) << zone;
    EXPECT_EQ(s.buffer, 2) << zone;  // 1 at the pop, one step since
    // Small but not zero, because regrowth multiplies the scale and zero would stay zero.
    EXPECT_FLOAT_EQ(w.Object("Speed").transform().LocalScale().x, 0.01f) << zone;
    EXPECT_FALSE(w.Get<MeshRenderer>("Speed").Enabled()) << zone;
    EXPECT_EQ(w.CountRoots("Pop"), 1) << zone;
    // Acce: the input × 20 on each rig body, a torso of mass 2.
    EXPECT_NEAR(w.TorsoSpeedZ(), 10.0f, 0.5f) << zone;
    EXPECT_TRUE(w.BurstSounds()) << zone;
  }
}

TEST(ChilSphere, IgnoresUntaggedTriggersAndDisplayFiguresNeverPop) {
  SphereWorld w;
  w.MoveTo("Speed", w.Object("Plain").transform().Position());
  w.MoveTo("ShowSpeed", w.Object("Snow").transform().Position() + Vec3(40, 0, 0));
  // Further frames would reveal a pop that came late or a counter that had started without one.
  w.Frame(3);
  EXPECT_EQ(w.Sphere("Speed").isHit, 0);
  EXPECT_EQ(w.Sphere("ShowSpeed").isHit, 0);
  EXPECT_EQ(w.Sphere("ShowSpeed").buffer, 0);
  EXPECT_EQ(w.CountRoots("Pop"), 0);
}

TEST(ChilSphere, APausedCarrierNeitherPopsNorCountsTheRegrowth) {
  SphereWorld w;
  PlayerController& pc = w.Get<PlayerController>("Player");
  pc.isPause = 1;
  w.MoveTo("Speed", w.Object("Snow").transform().Position());
  EXPECT_EQ(w.Sphere("Speed").isHit, 0);

  // Popped while running, then paused: the count holds.
  pc.isPause = 0;
  // A pop needs an entry, and the sphere already stands in the snow from the paused move. It is
  // taken out to the origin first and then brought back in.
  w.MoveTo("Speed", Vec3(0, 0, 0));
  w.MoveTo("Speed", w.Object("Snow").transform().Position());
  ASSERT_EQ(w.Sphere("Speed").isHit, 1);
  // Without the pause, the 20 frames below would raise this count by one a step.
  int before = w.Sphere("Speed").buffer;
  pc.isPause = 1;
  w.Frame(20);
  EXPECT_EQ(w.Sphere("Speed").buffer, before);
}

// Regrowth: 150 steps shrunk, then ×1.1 a step from 0.01 until above the whole size (49 steps
// for a size of 1); no second pop while it regrows, even through a new trigger.
TEST(ChilSphere, RegrowsAfter150StepsAndCannotPopAgainUntilWhole) {
  SphereWorld w;
  w.MoveTo("Speed", w.Object("Snow").transform().Position());
  ChilSphere& s = w.Sphere("Speed");
  ASSERT_EQ(s.isHit, 1);
  // MoveTo has just run the frame of the pop, so this is the pop's own step and the counts below
  // are measured from it.
  int popStep = w.engine().GetTime().StepCount();
  w.MoveTo("Speed", w.Object("Hall").transform().Position());
  EXPECT_EQ(w.CountRoots("Pop"), 1);

  int grownAt = -1, shownAt = -1;
  // The cap of 400 leaves ample room for the expected 198 steps. A sphere that does not regrow
  // leaves grownAt at -1 and fails the check instead of looping on.
  for (int i = 0; i < 400 && grownAt < 0; ++i) {
    w.Frame();
    if (shownAt < 0 && w.Get<MeshRenderer>("Speed").Enabled()) {
      shownAt = w.engine().GetTime().StepCount() - popStep;
    }
    if (s.isHit == 0) grownAt = w.engine().GetTime().StepCount() - popStep;
  }
  EXPECT_EQ(shownAt, 150);
  // The first growth step falls on step 150 itself, so the 49th falls on 198. After 48 factors the
  // size is 0.01 × 1.1^48 = 0.970, still short of 1; the next would give 1.067 and is cut to the
  // whole size.
  EXPECT_EQ(grownAt, 150 + 48);  // the 49th growth step lands on the whole size
  EXPECT_EQ(s.buffer, 0);
  EXPECT_FLOAT_EQ(w.Object("Speed").transform().LocalScale().x, 1.0f);

  // Whole again: the next entry pops.
  w.MoveTo("Speed", Vec3(0, 0, 0));
  w.MoveTo("Speed", w.Object("Snow").transform().Position());
  EXPECT_EQ(s.isHit, 1);
  EXPECT_EQ(w.CountRoots("Pop"), 1);  // the first effect removed itself long ago
}

TEST(ChilSphere, ARivalsSpherePopsWithoutKickOrSound) {
  SphereWorld w;
  // Set so that a kick would show. With no input the torso would stay still anyway, and the speed
  // check below would prove nothing.
  w.Get<PlayerController>("Player").movementInput = Vec3(0, 0, 1);
  w.Get<PlayerController>("Player").isPause = 1;  // a rival's sphere pays no heed
  w.MoveTo("RivalSpeed", w.Object("Snow").transform().Position() + Vec3(20, 0, 0));
  w.Frame();
  EXPECT_EQ(w.Sphere("RivalSpeed").isHit, 1);
  EXPECT_EQ(w.Sphere("RivalSpeed").buffer, 2);
  EXPECT_FLOAT_EQ(w.TorsoSpeedZ(), 0.0f);
  EXPECT_FALSE(w.BurstSounds());
}

TEST(HitSmoke, FollowsItsTargetAndPuffsAtMostOncePer100Steps) {
  SphereWorld w;
  HitSmoke& hs = w.Get<HitSmoke>("Smoke");
  ParticleSystem& ps = w.Get<ParticleSystem>("Smoke");
  w.Frame();
  EXPECT_NEAR(w.Object("Smoke").transform().Position().z, -50.0f, 1e-4f);

  hs.PlayeSmoke();
  EXPECT_TRUE(ps.IsPlaying());
  EXPECT_EQ(hs.buffer, 1);
  // Stopping ends the puff but not the lock: buffer runs on, as the count of 100 below shows. With
  // the effect idle, IsPlaying can tell whether a later call started a new puff.
  hs.StopSmoke();
  ps.Clear();
  EXPECT_FALSE(ps.IsPlaying());

  w.Frame(99);  // buffer 100: still locked
  EXPECT_EQ(hs.buffer, 100);
  hs.PlayeSmoke();
  EXPECT_FALSE(ps.IsPlaying());
  // The step after 100 returns the count to 0, and that frees the next puff.
  w.Frame();
  EXPECT_EQ(hs.buffer, 0);
  hs.PlayeSmoke();
  EXPECT_TRUE(ps.IsPlaying());
}

}  // namespace
}  // namespace wob::test
