#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CountingOutput.h"
#include "game/GameContext.h"
#include "game/player/BoundController.h"
#include "game/player/PlayerController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

namespace wob::test {
namespace {

// Counts the voices the sound cues start, by clip.
using test::CountingOutput;

// The fixture: a bubble with its own free body beside a three-body rig (torso 2 kg, arm and
// leg 1 kg, no gravity), and a row of 4 m trigger cubes: Snow, Hall, Sphere, Pool (Water),
// House (LogHouse) and an untagged Plain, 10 m apart. The camera rig faces +x.
class Reactions : public ::testing::Test {
 protected:
  std::shared_ptr<CountingOutput> out = std::make_shared<CountingOutput>();
  GameContext w{kReactionFixtures, "Bubble"};
  BoundController* b = nullptr;

  void SetUp() override {
    w.engine().SetService<AudioOutput>(out);
    w.Frame();
    b = &w.Get<BoundController>("Bubble");
  }
  Vec3 Zone(const std::string& name) { return w.Object(name).transform().Position(); }
  void MoveTo(Vec3 p) { w.Object("Bubble").transform().SetPosition(p); }
  void Away() { MoveTo({0, 1, -20}); }
  Vec3 ArmV() { return w.Get<Rigidbody>("Rig/Arm").Velocity(); }
  Vec3 TorsoV() { return w.Get<Rigidbody>("Rig/Torso").Velocity(); }
  Vec3 OwnV() { return w.Get<Rigidbody>("Bubble").Velocity(); }
  bool LimbsThrough() {
    bool arm = w.Get<Collider>("Rig/Arm").isTrigger;
    EXPECT_EQ(w.Get<Collider>("Rig/Leg").isTrigger, arm);
    return arm;
  }
  int LogCount(const std::string& text) {
    int n = 0;
    for (const auto& r : w.engine().GetTrace().Captured()) {
      if (r.value("kind", "") == "log" && r.value("text", "") == text) ++n;
    }
    return n;
  }
  float Tint() { return w.Get<Image>("Water").Opacity(); }
};

void ExpectNear(Vec3 got, Vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

TEST_F(Reactions, SnowKicksEveryBodyUpAndLetsTheLimbsThroughForFourSteps) {
  EXPECT_FALSE(LimbsThrough());
  MoveTo(Zone("Snow"));
  w.Frame();  // enter
  EXPECT_EQ(LogCount("AAAa"), 1);
  EXPECT_TRUE(LimbsThrough());
  Away();
  w.Frame();  // the kick lands; the bubble has left
  ExpectNear(ArmV(), {0, 15, 0}, "arm");
  ExpectNear(TorsoV(), {0, 7.5f, 0}, "torso");
  std::vector<int> timer;
  std::vector<bool> through;
  for (int i = 0; i < 4; ++i) {
    timer.push_back(b->stabuff);
    through.push_back(LimbsThrough());
    w.Frame();
  }
  EXPECT_EQ(timer, (std::vector<int>{2, 3, 4, 0}));
  EXPECT_EQ(through, (std::vector<bool>{true, true, true, false}));
  EXPECT_FALSE(LimbsThrough());
}

// Staying in snow pushes every body along the camera rig's forward (+x here) and, while the
// bubble's centre is outside the snow's bounds, hard away from them.
TEST_F(Reactions, StayingInSnowPushesAlongTheCameraRigAndAwayFromTheSnow) {
  struct Case {
    const char* what;
    Vec3 offset;  // bubble centre from the snow's centre; the cube's half size is 2
    Vec3 arm;     // arm velocity after the enter kick and one stay
  };
  const Case cases[] = {
      {"centre inside", {0, 0, 0}, {20, 15, 0}},
      {"centre half a metre out at the back", {0, 0, -2.5f}, {20, 15, -2000}},
      {"centre half a metre out above", {0, 2.5f, 0}, {20, 2015, 0}},
  };
  for (const Case& c : cases) {
    GameContext fresh(kReactionFixtures, "Bubble");
    fresh.Frame();
    fresh.Object("Bubble").transform().SetPosition(fresh.Object("Snow").transform().Position() +
                                                   c.offset);
    fresh.Frame(2);  // enter, stay
    fresh.Object("Bubble").transform().SetPosition({0, 1, -20});
    fresh.Frame();  // the stay's pushes land
    ExpectNear(fresh.Get<Rigidbody>("Rig/Arm").Velocity(), c.arm, c.what);
    ExpectNear(fresh.Get<Rigidbody>("Rig/Torso").Velocity(), c.arm * 0.5f, c.what);
    EXPECT_EQ(fresh.Get<BoundController>("Bubble").check, 0) << c.what;
  }
}

TEST_F(Reactions, OnlyTheFirstHallOfALoadKicksButEveryOneLetsTheLimbsThrough) {
  for (int visit = 0; visit < 3; ++visit) {
    Vec3 before = ArmV();
    MoveTo(Zone("Hall"));
    w.Frame();  // enter
    EXPECT_TRUE(LimbsThrough()) << "visit " << visit;
    EXPECT_EQ(b->stabuff, 1) << "visit " << visit;
    Away();
    w.Frame();
    EXPECT_NEAR(ArmV().y - before.y, visit == 0 ? 50 : 0, 1e-3f) << "visit " << visit;
    w.Frame(5);
    EXPECT_FALSE(LimbsThrough());
  }
  EXPECT_EQ(b->isHatsu, 1);
  EXPECT_EQ(LogCount("ASC"), 1);
}

TEST_F(Reactions, InAHallTheLimbsStayThroughOnceTheTimerHasRunOutUntilTheNextEnter) {
  MoveTo(Zone("Hall"));
  w.Frame();  // enter: kick and timer
  float vz = ArmV().z;
  for (int i = 0; i < 8; ++i) {
    w.Frame();
    EXPECT_TRUE(LimbsThrough()) << "step " << i;
  }
  // Each stay pushes along the world's forward, not the camera rig's.
  EXPECT_NEAR(ArmV().z - vz, 20 * 7, 1e-2f);
  EXPECT_NEAR(ArmV().x, 0, 1e-3f);
  EXPECT_EQ(b->stabuff, 0);
  Away();
  w.Frame(10);
  EXPECT_TRUE(LimbsThrough()) << "nothing restores them after the timer ran out";
  MoveTo(Zone("Snow"));
  w.Frame();
  Away();
  w.Frame(4);
  EXPECT_FALSE(LimbsThrough()) << "a snow enter restarted the timer";
}

TEST_F(Reactions, SpheresBounceTheBubblesOwnBody) {
  MoveTo(Zone("Sphere"));
  w.Frame();  // enter: up 10
  w.Frame();  // lands; first stay: up 105
  EXPECT_NEAR(OwnV().y, 10, 1e-3f);
  Away();
  w.Frame();
  EXPECT_NEAR(OwnV().y, 115, 1e-3f);
  EXPECT_EQ(LogCount("LLLL"), 1);
  EXPECT_NEAR(ArmV().y, 0, 1e-6f) << "the rig is not pushed";
}

TEST_F(Reactions, AHouseNeverReactsAndItsExitIsNotCounted) {
  b->kos = 200;
  b->check = 1;
  MoveTo(Zone("House"));
  w.Frame(5);
  EXPECT_EQ(b->check, 1) << "a house stay leaves check alone";
  b->check = 0;
  Away();
  w.Frame(2);
  EXPECT_EQ(b->check, 0) << "leaving a house is not leaving into the open";
  EXPECT_EQ(out->Count("crush"), 0);
  ExpectNear(ArmV(), Vec3::Zero(), "rig");
  ExpectNear(OwnV(), Vec3::Zero(), "bubble");
}

// Leaving a trigger: after the 70th step it sounds (unless the goal is reached) and marks the
// bubble as in the open; the pause stops that, Carby does not; leaving water clears the tint.
TEST(ReactionExits, CountOnlyAfterTheSeventiethStep) {
  struct Case {
    const char* zone;
    int kos, isGoal, paused, carby;
    int crush, check;
  };
  const Case cases[] = {
      {"Plain", 70, 0, 0, 0, 0, 0}, {"Plain", 71, 0, 0, 0, 1, 1}, {"Plain", 71, 1, 0, 0, 0, 1},
      {"Plain", 71, 0, 1, 0, 0, 0}, {"Plain", 71, 0, 0, 1, 1, 1}, {"Snow", 71, 0, 0, 1, 1, 1},
      {"Pool", 71, 0, 0, 0, 1, 1},  {"House", 71, 0, 0, 0, 0, 0}, {"Sphere", 30, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto out = std::make_shared<CountingOutput>();
    GameContext w(kReactionFixtures, "Bubble");
    w.engine().SetService<AudioOutput>(out);
    w.Frame();
    auto& b = w.Get<BoundController>("Bubble");
    b.Carby = c.carby;
    w.Object("Bubble").transform().SetPosition(w.Object(c.zone).transform().Position());
    w.Frame(2);
    b.kos = c.kos;
    b.isGoal = c.isGoal;
    b.check = 0;
    w.Get<PlayerController>("Player").isPause = c.paused;
    w.Object("Bubble").transform().SetPosition({0, 1, -20});
    w.Frame();
    std::string what = std::string(c.zone) + " kos " + std::to_string(c.kos) + " goal " +
                       std::to_string(c.isGoal) + " paused " + std::to_string(c.paused) +
                       " carby " + std::to_string(c.carby);
    EXPECT_EQ(out->Count("crush"), c.crush) << what;
    EXPECT_EQ(b.check, c.check) << what;
  }
}

// The water tint: in over 0.1 s, out over 0.5 s. The exit is held back by the pause only.
TEST(ReactionWater, TintsOnEnterAndClearsOnExit) {
  struct Case {
    const char* what;
    int pausedIn, carbyIn;    // while entering
    int pausedOut, carbyOut;  // while leaving
    float inside, after;      // opacity 0.2 s after entering, 0.6 s after leaving
    int splashes;
  };
  const Case cases[] = {
      {"plain", 0, 0, 0, 0, 0.43f, 0, 1},
      {"paused on enter", 1, 0, 0, 0, 0, 0, 0},
      {"Carby on enter", 0, 1, 0, 1, 0, 0, 0},
      {"Carby on exit", 0, 0, 0, 1, 0.43f, 0, 1},
      {"paused on exit", 0, 0, 1, 0, 0.43f, 0.43f, 1},
  };
  for (const Case& c : cases) {
    auto out = std::make_shared<CountingOutput>();
    GameContext w(kReactionFixtures, "Bubble");
    w.engine().SetService<AudioOutput>(out);
    w.Frame();
    auto& b = w.Get<BoundController>("Bubble");
    auto& pc = w.Get<PlayerController>("Player");
    auto& tint = w.Get<Image>("Water");
    EXPECT_EQ(tint.Opacity(), 0) << "hidden at start";
    pc.isPause = c.pausedIn;
    b.Carby = c.carbyIn;
    w.Object("Bubble").transform().SetPosition(w.Object("Pool").transform().Position());
    w.Frame(10);
    EXPECT_NEAR(tint.Opacity(), c.inside, 1e-4f) << c.what;
    EXPECT_EQ(out->Count("splash"), c.splashes) << c.what;
    pc.isPause = c.pausedOut;
    b.Carby = c.carbyOut;
    w.Object("Bubble").transform().SetPosition({0, 1, -20});
    w.Frame(30);
    EXPECT_NEAR(tint.Opacity(), c.after, 1e-4f) << c.what;
  }
}

TEST_F(Reactions, WaterEnteredAgainWhileItsTintClearsTintsAgain) {
  MoveTo(Zone("Pool"));
  w.Frame(10);
  Away();
  w.Frame(3);  // the 0.5 s clearing has begun
  MoveTo(Zone("Pool"));
  w.Frame(40);  // well past the end of the clearing that was under way
  EXPECT_NEAR(Tint(), 0.43f, 1e-4f);
}

// Crush and splash come from reactions; neither restarts while its own clip still plays,
// and neither waits for the other.
TEST_F(Reactions, CuesFromReactionsDoNotRestartWhileTheirClipPlays) {
  b->kos = 200;
  for (int i = 0; i < 3; ++i) {
    MoveTo(Zone("Pool"));
    w.Frame();
    Away();
    w.Frame();
  }
  EXPECT_EQ(out->Count("splash"), 1);
  EXPECT_EQ(out->Count("crush"), 1);
  EXPECT_LT(0.04f * 3, AudioClip::Get("splash")->Length());
  EXPECT_LT(0.04f * 3, AudioClip::Get("crush")->Length());
  w.Frame(
      static_cast<int>(
          std::max(AudioClip::Get("splash")->Length(), AudioClip::Get("crush")->Length()) / 0.02f) +
      2);
  MoveTo(Zone("Pool"));
  w.Frame();
  Away();
  w.Frame();
  EXPECT_EQ(out->Count("splash"), 2);
  EXPECT_EQ(out->Count("crush"), 2);
}

// Solid touches, fed by hand so the contact point is known: the bubble is 1 m above the point.
class ReactionContacts : public Reactions {
 protected:
  Contact Touch(const char* zone, bool withPoint = true) {
    Contact c;
    c.collider = &w.Get<Collider>(zone);
    c.gameObject = &w.Object(zone);
    if (withPoint) {
      c.points.push_back({w.Object("Bubble").transform().Position() - Vec3{0, 1, 0}, {0, 1, 0}});
    }
    return c;
  }
};

TEST_F(ReactionContacts, EnterAndStayReactByTag) {
  struct Case {
    const char* zone;
    bool stay;
    int skin;
    Vec3 arm, own;  // velocities after the pushes land
    int check;      // starting from 1
  };
  const Case cases[] = {
      {"Snow", false, 0, {0, 10000, 0}, {0, 0, 0}, 0},
      {"Sphere", false, 0, {0, 0, 0}, {0, 10, 0}, 0},
      {"Hall", false, 0, {0, 0, 0}, {0, 0, 0}, 1},
      {"Plain", false, 0, {0, 0, 0}, {0, 0, 0}, 1},
      {"House", false, 0, {0, 0, 0}, {0, 0, 0}, 1},
      {"Snow", true, 0, {0, 0, 0}, {0, 102, 0}, 1},
      {"Snow", true, 1, {0, 0, 0}, {0, 302, 0}, 1},
      {"Hall", true, 0, {0, 0, 0}, {0, 100, 0}, 1},
      {"Sphere", true, 0, {0, 0, 0}, {0, 25, 0}, 1},
      {"Plain", true, 0, {0, 0, 0}, {0, 0, 0}, 1},
      {"House", true, 0, {0, 0, 0}, {0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    GameContext fresh(kReactionFixtures, "Bubble");
    fresh.Frame();
    auto& bc = fresh.Get<BoundController>("Bubble");
    bc.isSkin = c.skin;
    bc.check = 1;
    Contact contact;
    contact.collider = &fresh.Get<Collider>(c.zone);
    contact.gameObject = &fresh.Object(c.zone);
    contact.points.push_back(
        {fresh.Object("Bubble").transform().Position() - Vec3{0, 1, 0}, {0, 1, 0}});
    c.stay ? bc.OnContactStay(contact) : bc.OnContactEnter(contact);
    fresh.Frame();
    std::string what =
        std::string(c.zone) + (c.stay ? " stay" : " enter") + " skin " + std::to_string(c.skin);
    ExpectNear(fresh.Get<Rigidbody>("Rig/Arm").Velocity(), c.arm, what);
    ExpectNear(fresh.Get<Rigidbody>("Bubble").Velocity(), c.own, what);
    EXPECT_EQ(bc.check, c.check) << what;
  }
}

TEST_F(ReactionContacts, NoPointsPauseOrCarbyMeanNoReaction) {
  struct Case {
    const char* what;
    bool points;
    int paused, carby;
  };
  for (const Case& c :
       {Case{"no points", false, 0, 0}, Case{"paused", true, 1, 0}, Case{"Carby", true, 0, 1}}) {
    b->check = 1;
    w.Get<PlayerController>("Player").isPause = c.paused;
    b->Carby = c.carby;
    b->OnContactEnter(Touch("Snow", c.points));
    b->OnContactStay(Touch("Sphere", c.points));
    w.Frame();
    ExpectNear(ArmV(), Vec3::Zero(), c.what);
    ExpectNear(OwnV(), Vec3::Zero(), c.what);
    EXPECT_EQ(b->check, 1) << c.what;
  }
}

TEST_F(Reactions, ThePauseAndCarbySilenceTriggerEnterAndStay) {
  struct Case {
    const char* what;
    int paused, carby;
  };
  for (const Case& c : {Case{"paused", 1, 0}, Case{"Carby", 0, 1}}) {
    w.Get<PlayerController>("Player").isPause = c.paused;
    b->Carby = c.carby;
    b->check = 1;
    for (const char* zone : {"Snow", "Hall", "Sphere"}) {
      MoveTo(Zone(zone));
      w.Frame(3);
      Away();
      w.Frame();
    }
    ExpectNear(ArmV(), Vec3::Zero(), c.what);
    ExpectNear(OwnV(), Vec3::Zero(), c.what);
    EXPECT_FALSE(LimbsThrough()) << c.what;
    EXPECT_EQ(b->isHatsu, 0) << c.what;
    EXPECT_EQ(b->check, 1) << c.what;
  }
}

}  // namespace
}  // namespace wob::test
