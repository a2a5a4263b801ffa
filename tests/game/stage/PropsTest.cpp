/*
 * Checks how houses, crates, signs, balloons, mushrooms, sweets, paint and spinning props react to
 * being touched. A test teleports a body against a prop, which runs one step, and then runs more
 * frames, since a push shows in the velocity one step after the contact. Events, logs, shards and
 * root objects are counted to prove that a reaction came once, and rival bodies are used to show
 * which props ignore them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/stage/AirOutController.h"
#include "game/stage/HazardWorld.h"
#include "game/stage/HitPaint.h"
#include "game/stage/HouseDes.h"
#include "game/stage/InteractiveObject.h"
#include "game/stage/MushroomController.h"
#include "game/stage/SoundController.h"
#include "game/stage/SweetImpact.h"
#include "platform/Store.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"

namespace wob::test {
namespace {

TEST(HouseDes, ShattersOnceAtThePlayersFirstTouchAndNotForRivals) {
  HazardWorld w;
  Ref<GameObject> house = &w.Object("House");
  w.Into("Rival", "House");
  w.Into("RivalLimb", "House");
  EXPECT_FALSE(HazardWorld::Gone(house));
  w.Into("Bubble", "House");
  EXPECT_TRUE(HazardWorld::Gone(house));
  EXPECT_EQ(w.Shards(), 8);
  // A second player body moves after the burst; the count has to stay at the 8 shards of the first
  // touch.
  w.Object("Torso").transform().SetPosition(Vec3(60, 0, 0));
  w.Frame();  // the house is gone: nothing more
  EXPECT_EQ(w.Shards(), 8);
}

// One prop, the body that touches it and the reaction expected from that touch.
struct KnockCase {
  const char* prop;
  const char* by;
  Vec3 at;           // where the toucher goes, from the prop's centre, per unit of its scale
  float speed;       // forward speed right after the touch
  bool goesAtStep5;  // shattered or replaced on the 4th step after the touch
};

TEST(InteractiveObject, EachKindReactsOnceToThePlayersFirstTouch) {
  const KnockCase cases[] = {
      {"Crate", "Bubble", {0, 0, -0.9f}, 20, true},         // 200 on 10 kg, then shatters
      {"Sign", "Bubble", {0, 0, -0.9f}, 0, false},          // reports only
      {"AirBalloon", "Bubble", {0, 0, 0}, 200, true},       // through its trigger: once
      {"HardBalloon", "Probe3", {0, 0, -0.6f}, 400, true},  // a solid first contact: twice
  };
  for (const KnockCase& c : cases) {
    HazardWorld w;
    Ref<GameObject> prop = &w.Object(c.prop);
    // The offset grows with the prop's scale, so the body meets a balloon of random size at the
    // same relative spot as one of fixed size.
    w.Into(c.by, c.prop, c.at * prop->transform().LocalScale().x);
    int touched = w.Step();
    w.Frame();
    // The tolerance is 2 percent of the speed plus a small constant: 20 allows about 0.4 either
    // way, while the sign's 0 allows just 0.001.
    EXPECT_NEAR(w.Velocity(c.prop).z, c.speed, c.speed * 0.02f + 1e-3f) << c.prop;
    EXPECT_EQ(w.Events("Hit_Object"), 1) << c.prop;
    while (!HazardWorld::Gone(prop) && w.Step() < touched + 20) w.Frame();
    EXPECT_EQ(HazardWorld::Gone(prop), c.goesAtStep5) << c.prop;
    if (c.goesAtStep5) {
      // One of the four steps is the frame run before the speed check, so the loop above runs
      // three more.
      EXPECT_EQ(w.Step() - touched, 4) << c.prop;
    }
    // Counted again at the end, because the bodies may have stayed in contact for several steps
    // since the first event.
    EXPECT_EQ(w.Events("Hit_Object"), 1) << c.prop;
  }
}

TEST(InteractiveObject, TwoFiguresTouchingInOneStepMakeOneReaction) {
  HazardWorld w;
  Vec3 crate = w.Object("Crate").transform().Position();
  // Torso and probe are placed without running a frame, so the step inside Into is the first to
  // see all three bodies at the crate.
  w.Object("Torso").transform().SetPosition(crate + Vec3(0.3f, 0, -0.7f));
  w.Object("Probe3").transform().SetPosition(crate + Vec3(-0.3f, 0, -0.75f));
  w.Into("Bubble", "Crate", Vec3(0, 0, -0.9f));
  w.Frame();
  EXPECT_EQ(w.Events("Hit_Object"), 1);
  // A single push of 200 on 10 kg gives 20; a second one would make it 40.
  EXPECT_NEAR(w.Velocity("Crate").z, 20, 0.5f);
}

TEST(InteractiveObject, ABalloonOfRandomSizeLeavesAnEffectOfItsSize) {
  HazardWorld w;
  InteractiveObject& b = w.Get<InteractiveObject>("AirBalloon");
  EXPECT_GE(b.wariai, 0.2f);
  EXPECT_LE(b.wariai, 1.0f);
  // The balloon's scale is twice wariai and its effect's scale five times: a wariai of 0.4 gives
  // 0.8 and then 2.
  EXPECT_FLOAT_EQ(w.Object("AirBalloon").transform().LocalScale().x, 2 * b.wariai);
  // Copied now, because the balloon is gone after the frames below and b would refer to a freed
  // component.
  float wariai = b.wariai;
  w.Into("Bubble", "AirBalloon");
  w.Frame(5);
  ASSERT_EQ(w.CountRoots("Balloon"), 1);
  for (GameObject* o : w.engine().Roots()) {
    if (o->Name() == "Balloon") {
      EXPECT_FLOAT_EQ(o->transform().LocalScale().x, wariai * 5);
    }
  }
}

TEST(InteractiveObject, RivalsMoveNoPropsButWobbleMushrooms) {
  HazardWorld w;
  for (const char* prop : {"Crate", "HardBalloon", "Sweet"}) {
    w.Into("Rival", prop, Vec3(0, 0, -0.8f));
    w.Into("RivalLimb", prop, Vec3(0, 0, -0.7f));
    // Both rivals leave before the next prop is tried, so each prop meets them as new contacts.
    w.Out("Rival");
    w.Out("RivalLimb");
  }
  EXPECT_EQ(w.Get<InteractiveObject>("Crate").isTouch, 0);
  EXPECT_EQ(w.Get<InteractiveObject>("HardBalloon").isTouch, 0);
  EXPECT_EQ(w.Events("Hit_Object"), 0);
  w.Into("Rival", "Mushroom", Vec3(0, 0, -1.2f));
  // A buffer of 1 shows that the wobble has begun, so the same rival that leaves the crate alone
  // does set off a mushroom.
  EXPECT_EQ(w.Get<MushroomController>("Mushroom").buffer, 1);
}

TEST(MushroomController, WobblesOnceAndIsBackToItsSizeAtStep100) {
  HazardWorld w;
  MushroomController& m = w.Get<MushroomController>("Mushroom");
  Transform& t = w.Object("Mushroom").transform();
  EXPECT_TRUE(w.Get<Rigidbody>("Mushroom").isKinematic);
  w.Into("Probe6", "Mushroom", Vec3(0, 0, -1.2f));
  ASSERT_EQ(m.buffer, 1);
  float most = 0;
  // The size changes from step to step, so the largest value is kept instead of reading one chosen
  // step.
  for (int i = 0; i < 10; ++i) {
    w.Frame();
    most = std::max(most, t.LocalScale().x);
  }
  EXPECT_GT(most, 2.5f) << "the punch swells it by up to 1.2 times its size";
  // buffer was 1 at the touch and ten frames have run, so 89 more bring it to 100.
  w.Frame(100 - 1 - 10);
  EXPECT_EQ(m.buffer, 100);
  EXPECT_FLOAT_EQ(t.LocalScale().x, 2.0f);
  w.Out("Probe6");
  // This is a new contact after a full exit, yet the size has to stay at 2.
  w.Into("Probe6", "Mushroom", Vec3(0, 0, -1.2f));
  w.Frame(3);
  EXPECT_FLOAT_EQ(t.LocalScale().x, 2.0f) << "once per load";
}

TEST(SweetImpact, IsPushedStraightAwayFromEachContactButNotFromItsOwnCentre) {
  HazardWorld w;
  w.Into("Probe3", "Sweet", Vec3(0, 0, -0.75f));
  w.Frame();
  Vec3 v = w.Velocity("Sweet");
  EXPECT_GT(v.z, 9.0f) << "10 on 1 kg, plus the bump itself";
  EXPECT_NEAR(v.x, 0, 0.3f);

  // A second world keeps the first push out of this check, which expects a speed of exactly 0.
  HazardWorld still;
  SweetImpact& sweet = still.Get<SweetImpact>("Sweet");
  // The contact is built by hand to put its point exactly on the sweet's centre. The line from
  // point to centre then has no length, so there is no direction to push in.
  Contact c;
  c.gameObject = &still.Object("Probe3");
  c.points.push_back({still.Object("Sweet").transform().Position(), Vec3::Up(), 0});
  sweet.OnContactEnter(c);
  still.Frame();
  EXPECT_FLOAT_EQ(still.Velocity("Sweet").Magnitude(), 0);
}

TEST(HitPaint, ThrowsTheSkinsBallAndReadsTheSkinEveryTenSteps) {
  struct Case {
    int skin;
    const char* ball;  // null: the sound only
  };
  for (Case c : {Case{0, "BallX"}, Case{1, "BallX2"}, Case{2, "BallX3"}, Case{3, nullptr},
                 Case{9, nullptr}}) {
    HazardWorld w;
    w.store().SetInt("Skin", c.skin);
    // Ten steps are sure to include one read of the skin, wherever the component stands in its
    // cycle.
    w.Frame(10);
    EXPECT_EQ(w.Get<HitPaint>("Paint").isSkin, c.skin);
    w.Into("Torso", "Paint", Vec3(0, 0, -1));
    EXPECT_TRUE(w.Get<SoundController>("SoundController").sources[3]->IsPlaying());
    int balls = w.CountRoots("BallX") + w.CountRoots("BallX2") + w.CountRoots("BallX3");
    EXPECT_EQ(balls, c.ball ? 1 : 0) << c.skin;
    // The log line comes with a thrown ball, so skins without a ball leave the trace empty of it.
    EXPECT_EQ(w.Logs("AAAAAAAAA"), c.ball ? 1 : 0) << c.skin;
    if (!c.ball) continue;
    EXPECT_EQ(w.CountRoots(c.ball), 1);
    w.Frame();
    Vec3 v = w.Velocity(w.Object(c.ball).Path());
    EXPECT_NEAR(v.z, 5, 1e-3f);
    EXPECT_NEAR(v.y, -2.5f, 1e-3f);
  }
}

TEST(HitPaint, SeesASkinChangeWithinTenSteps) {
  HazardWorld w;
  // Three steps in, the change falls at another point of the ten-step cycle than right after the
  // start.
  w.Frame(3);
  w.store().SetInt("Skin", 2);
  int seenAfter = 0;
  while (w.Get<HitPaint>("Paint").isSkin != 2 && seenAfter < 20) {
    w.Frame();
    ++seenAfter;
  }
  // At least one step has to pass: the component reads the store itself and is not told of the
  // change.
  EXPECT_GE(seenAfter, 1);
  EXPECT_LE(seenAfter, 10);
}

TEST(AirOutAndBackRotate, LetGoOnTheTenthStepAndSpinTwoDegreesAStep) {
  HazardWorld w;
  GameObject& puff = w.Object("Spinner/Puff");
  AirOutController& air = *puff.GetComponent<AirOutController>();
  while (puff.Parent() && air.buffer < 30) w.Frame();
  EXPECT_EQ(air.buffer, 10);
  Vec3 at = puff.transform().Position();
  // The spinner keeps turning during these frames, so a puff still attached to it would be carried
  // round.
  w.Frame(20);
  EXPECT_EQ(puff.transform().Position(), at) << "free of the spinner";
  float z = w.Object("Spinner").transform().LocalEulerAngles().z;
  w.Frame(10);
  // Adding 360 before the remainder handles a turn past zero: from 350 to 10 gives 10 - 350 + 360
  // = 20, which is ten steps of two degrees.
  float turned = std::fmod(w.Object("Spinner").transform().LocalEulerAngles().z - z + 360, 360);
  EXPECT_NEAR(turned, 20, 1e-2f);
}

}  // namespace
}  // namespace wob::test
