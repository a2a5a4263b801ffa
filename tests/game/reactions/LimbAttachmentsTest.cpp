#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameContext.h"
#include "game/player/FootHandDetection.h"
#include "game/player/HandController.h"
#include "game/player/HandKotei.h"
#include "game/player/Push.h"
#include "game/player/SkateboardController.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"

namespace wob::test {
namespace {

bool Shown(GameContext& w, const char* name) {
  return w.Object(name).ActiveSelf();
}

TEST(HandIcon, StaysHiddenUntilTheFirstReleaseAndShowsClosedOnlyAfterAHundredSteps) {
  GameContext w(kReactionFixtures, "Limbs");
  auto& hand = w.Get<HandController>("Hand");
  w.Frame();
  EXPECT_FALSE(Shown(w, "OpenHand"));
  EXPECT_FALSE(Shown(w, "CloseHand"));

  w.Press();
  w.Frame(150);  // held long, but the count has not started
  EXPECT_FALSE(Shown(w, "OpenHand"));
  EXPECT_FALSE(Shown(w, "CloseHand"));
  EXPECT_EQ(hand.kosa, 0);

  w.Release();
  w.Frame();  // the first release starts the count and shows nothing
  EXPECT_EQ(hand.kosa, 1);
  EXPECT_FALSE(Shown(w, "OpenHand"));
  w.Frame(20);
  w.Press();
  w.Frame(70);  // kosa is 91 at the last frame
  EXPECT_FALSE(Shown(w, "CloseHand"));
  w.Frame(10);
  EXPECT_GT(hand.kosa, 100);
  EXPECT_TRUE(Shown(w, "CloseHand"));
  EXPECT_FALSE(Shown(w, "OpenHand"));

  w.Release();
  w.Frame();
  EXPECT_TRUE(Shown(w, "OpenHand"));
  EXPECT_FALSE(Shown(w, "CloseHand"));
}

TEST(HandIcon, BothHandsSitOnTheHandleHiddenOrNot) {
  GameContext w(kReactionFixtures, "Limbs");
  w.Frame();
  w.Object("Handle").transform().SetPosition({420, 610, 0});
  w.Frame();
  EXPECT_EQ(w.Object("OpenHand").transform().Position(), (Vec3{420, 610, 0}));
  EXPECT_EQ(w.Object("CloseHand").transform().Position(), (Vec3{420, 610, 0}));
}

TEST(PushPad, WaitsForTheFirstPressThenHomesInAtPointThreeAStep) {
  GameContext w(kReactionFixtures, "Limbs");
  Transform& pad = w.Object("Pad").transform();
  w.Frame(10);
  EXPECT_EQ(pad.Position(), Vec3::Zero());
  w.Press();
  w.Frame();  // samples the press
  w.Release();
  EXPECT_EQ(w.Get<Push>("Pad").isCheck, 1);
  std::vector<float> z;
  for (int i = 0; i < 5; ++i) {
    w.Frame();
    z.push_back(pad.Position().z);
  }
  EXPECT_NEAR(z[0], 0.3f, 1e-5f);
  EXPECT_NEAR(z[1], 0.6f, 1e-5f);
  EXPECT_NEAR(z[2], 0.9f, 1e-5f);
  EXPECT_EQ(z[3], 1.0f);  // lands on the target
  EXPECT_EQ(z[4], 1.0f);
  // The pin follows it in the same frame.
  EXPECT_EQ(w.Object("Pin").transform().Position(), pad.Position());
}

TEST(Skateboard, EasesTowardsItsPoseForNinetyNineStepsThenIsLeftAlone) {
  GameContext w(kReactionFixtures, "Limbs");
  Transform& board = w.Object("Board").transform();
  w.Frame();
  // One blend of a fifth: from 0 towards 90 degrees of yaw.
  float first = board.EulerAngles().y;
  EXPECT_GT(first, 10);
  EXPECT_LT(first, 25);
  w.Frame(97);
  EXPECT_EQ(w.Get<SkateboardController>("Board").isAir, 98);
  EXPECT_NEAR(board.EulerAngles().y, 90, 0.01f);
  board.SetRotation(Quat::Identity());
  w.Frame();  // step 99 still blends
  EXPECT_GT(board.EulerAngles().y, 10);
  board.SetRotation(Quat::Identity());
  w.Frame(5);  // from step 100 on it keeps what it is given
  EXPECT_EQ(board.Rotation(), Quat::Identity());
}

// The limb detector, fed contacts by hand: what each report does to its capsule.
class LimbDetector : public ::testing::Test {
 protected:
  GameContext w{kReactionFixtures, "Limbs"};
  FootHandDetection* fhd = nullptr;
  CapsuleCollider* cc = nullptr;

  void SetUp() override {
    w.Frame();
    fhd = &w.Get<FootHandDetection>("Foot");
    cc = &w.Get<CapsuleCollider>("Foot");
    w.Get<Rigidbody>("Foot").isKinematic = true;  // keep it away from the walls
  }
  Contact With(const char* wall) {
    Contact c;
    c.collider = &w.Get<Collider>(wall);
    c.gameObject = &w.Object(wall);
    c.points.push_back({});
    return c;
  }
};

TEST_F(LimbDetector, StartsSolidAndPassesThroughSnowAndHallsOnly) {
  EXPECT_FALSE(cc->isTrigger);  // authored as a trigger, made solid on start
  struct Case {
    const char* wall;
    bool through;
  };
  for (const Case& c : {Case{"SnowWall", true}, Case{"HallWall", true}, Case{"PlainWall", false}}) {
    fhd->OnContactStay(With(c.wall));
    EXPECT_EQ(cc->isTrigger, c.through) << c.wall;
    fhd->OnContactExit(With("PlainWall"));
    EXPECT_EQ(cc->isTrigger, c.through) << c.wall << ": another wall's exit changes nothing";
    fhd->OnContactExit(With(c.wall));
    EXPECT_FALSE(cc->isTrigger) << c.wall;
  }
}

TEST_F(LimbDetector, TheFirstTouchRestoresItOnceAtStepSeventy) {
  fhd->OnContactStay(With("PlainWall"));
  EXPECT_EQ(fhd->koas, 0);
  fhd->OnContactStay(With("SnowWall"));
  EXPECT_EQ(fhd->koas, 1);
  w.Frame(68);
  EXPECT_EQ(fhd->koas, 69);
  EXPECT_TRUE(cc->isTrigger);
  w.Frame();
  EXPECT_EQ(fhd->koas, 70);
  EXPECT_FALSE(cc->isTrigger);

  // The count runs on and never restores again: a later touch waits for its exit.
  fhd->OnContactStay(With("HallWall"));
  w.Frame(200);
  EXPECT_TRUE(cc->isTrigger);
  EXPECT_GT(fhd->koas, 70);
  fhd->OnContactExit(With("HallWall"));
  EXPECT_FALSE(cc->isTrigger);
}

// The real reports: a limb driven against a wall. Against snow the stay report makes it a
// trigger and the exit that the switch itself causes makes it solid again, so it never sinks
// far in; against a plain wall nothing changes and no count starts.
TEST(LimbDetectorRun, RealReportsSwitchTheLimbOnlyAgainstSnow) {
  struct Case {
    const char* wall;
    float x;
    bool switches;
  };
  for (const Case& c :
       {Case{"SnowWall", 0, true}, Case{"HallWall", 10, true}, Case{"PlainWall", 20, false}}) {
    GameContext w(kReactionFixtures, "Limbs");
    auto& body = w.Get<Rigidbody>("Foot");
    auto& cc = w.Get<CapsuleCollider>("Foot");
    w.Object("Foot").transform().SetPosition({c.x, 0, 8});
    w.Frame();
    int triggerSteps = 0, solidAfter = 0;
    for (int i = 0; i < 60; ++i) {
      body.SetVelocity({0, 0, 4});  // a limb driven on by the figure behind it
      w.Frame();
      if (cc.isTrigger) {
        ++triggerSteps;
      } else if (triggerSteps > 0) {
        ++solidAfter;
      }
    }
    EXPECT_EQ(triggerSteps > 0, c.switches) << c.wall;
    EXPECT_EQ(solidAfter > 0, c.switches) << c.wall;
    EXPECT_EQ(w.Get<FootHandDetection>("Foot").koas > 0, c.switches) << c.wall;
    EXPECT_LT(w.Object("Foot").transform().Position().z, 10) << c.wall;
  }
}

}  // namespace
}  // namespace wob::test
