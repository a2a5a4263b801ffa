/*
 * Places probe bodies against cars in a hazard scene and reads the resulting velocities and
 * counters. CarController is a driven car that loops along its path and throws the player's rig;
 * CarManager is a parked car that is itself knocked away. Each world is built fresh, since a hit
 * changes its state for good.
 */
#include <gtest/gtest.h>

#include "game/stage/CarController.h"
#include "game/stage/CarManager.h"
#include "game/stage/HazardWorld.h"
#include "platform/physics/Rigidbody.h"

namespace wob::test {
namespace {

TEST(CarController, DrivesItsStepAndIsBackAtItsStartEvery300Steps) {
  HazardWorld w;
  CarController& car = w.Get<CarController>("Car");
  Vec3 start = car.iniPos;
  EXPECT_EQ(start, Vec3(140, 0, 0));
  // The world may already have run some steps, so the test starts from the car's own count. At 0.1
  // a step, count 299 means z = 29.9, and the next step puts both count and position back.
  int k = car.buffer;
  EXPECT_NEAR(w.Object("Car").transform().Position().z, 0.1f * k, 1e-4f);
  w.Frame(299 - k);
  EXPECT_EQ(car.buffer, 299);
  EXPECT_NEAR(w.Object("Car").transform().Position().z, 29.9f, 1e-3f);
  w.Frame();
  EXPECT_EQ(car.buffer, 0);
  EXPECT_EQ(w.Object("Car").transform().Position(), start);
}

// The rig of "Player" is thrown straight away from the car: 10 for a limb, 30 for the bubble,
// on each of its bodies (the torso weighs 2 kg), whether the car moves or not.
TEST(CarController, ThrowsThePlayersRigThreeTimesAsHardForTheBubble) {
  struct Case {
    const char* by;
    Vec3 dir;
    float speed;
  };
  // A push of 10 on the 2 kg torso gives a speed of 5, and 30 gives 15. The zero dir cases show
  // that the car's own motion adds nothing.
  for (Case c : {Case{"Probe6", {0, 0, 0.1f}, 5}, Case{"Probe3", {0, 0, 0.1f}, 15},
                 Case{"Probe6", {0, 0, 0}, 5}, Case{"Probe3", {0, 0, 0}, 15}}) {
    HazardWorld w;
    w.Get<CarController>("Car").dir = c.dir;
    w.Into(c.by, "Car", Vec3(-1.3f, 0, 0));
    w.Frame(2);
    Vec3 v = w.Velocity("Torso");
    EXPECT_NEAR(v.Magnitude(), c.speed, c.speed * 0.05f) << c.by;
    EXPECT_GT(v.x, 0) << "away from a hit on the car's -x side";
  }
}

TEST(CarController, WithoutAPlayerObjectThrowsTheCataloguesActiveFigure) {
  // With the rename no object is called Player, so the car has to find the figure another way.
  HazardWorld w([](HazardWorld& at) { at.Object("Player").SetName("Skin0"); });
  EXPECT_EQ(w.Get<CarController>("Car").Player.get(), &w.Object("Skin0"));
  w.Into("Probe3", "Car", Vec3(-1.3f, 0, 0));
  w.Frame(2);
  EXPECT_NEAR(w.Velocity("Torso").Magnitude(), 15, 0.75f);
}

TEST(CarController, OtherLayersAreNotPushed) {
  HazardWorld w;
  w.Into("Rival", "Car", Vec3(-1.3f, 0, 0));
  w.Frame(2);
  EXPECT_FLOAT_EQ(w.Velocity("Torso").Magnitude(), 0);
}

TEST(CarManager, ParksWithARandomOffsetAndHeadingUnlessOnATrack) {
  {
    HazardWorld w;
    Transform& parked = w.Object("Parked").transform();
    EXPECT_GE(parked.LocalPosition().x, 150 - 1.5f);
    EXPECT_LE(parked.LocalPosition().x, 150 + 1.5f);
    float yaw = parked.LocalEulerAngles().y;
    // Brings the 0 to 360 reading to a signed angle, so 350 counts as -10.
    if (yaw > 180) yaw -= 360;
    EXPECT_LE(std::abs(yaw), 90.01f);
    EXPECT_FLOAT_EQ(w.Object("Centred").transform().LocalPosition().x, 170);
    EXPECT_EQ(w.Object("Kept").transform().LocalPosition(), Vec3(160, 0, 0));
    EXPECT_NEAR(w.Object("Kept").transform().LocalEulerAngles().y, 0, 1e-3f);
  }
}

TEST(CarManager, IsKnockedOnceByThePlayer) {
  HazardWorld w;
  CarManager& car = w.Get<CarManager>("Kept");
  EXPECT_TRUE(car.rb->isKinematic);
  w.Into("Probe6", "Kept", Vec3(0, 0, -2.2f));
  w.Frame();
  EXPECT_EQ(car.isHit, 1);
  EXPECT_FALSE(car.rb->isKinematic);
  Vec3 v = w.Velocity("Kept");
  EXPECT_NEAR(v.z, 60, 3) << "50 forward and 10 away from the hit, on 1 kg";
  // Stopping the car and taking the probe out first makes the second hit a new entry, so a
  // repeated knock would show as a speed near 60.
  w.Get<Rigidbody>("Kept").SetVelocity(Vec3::Zero());
  w.Out("Probe6");
  w.Into("Probe6", "Kept", Vec3(0, 0, -2.2f));
  w.Frame();
  EXPECT_LT(w.Velocity("Kept").Magnitude(), 3) << "knocked only once";
}

}  // namespace
}  // namespace wob::test
