#include <gtest/gtest-spi.h>

#include <algorithm>

#include "physics/PhysicsTestBase.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConeTwistJoint.h"

namespace wob::test {
namespace {

using Journal = std::vector<std::string>;

// The journal with runs of the same entry folded into one.
Journal Folded(const Journal& j) {
  Journal out;
  for (const std::string& e : j) {
    if (out.empty() || out.back() != e) out.push_back(e);
  }
  return out;
}

int Count(const Journal& j, const std::string& entry) {
  return static_cast<int>(std::count(j.begin(), j.end(), entry));
}

class ReportTest : public PhysicsTestBase {
 protected:
  // A static trigger slab between y = 4.5 and 5.5, and a ball above it.
  void Drop(bool zoneTrigger, bool ballTrigger) {
    GameObject& zone = Object("Zone", {0, 5, 0});
    Box(zone, {4, 1, 4}, zoneTrigger);
    Log(zone, "zone");
    GameObject& ball = Object("Ball", {0, 7, 0});
    Sphere(ball, 0.25f, ballTrigger);
    Body(ball, 1);
    Log(ball, "ball");
  }
  // A ball resting on the ground inside a trigger zone.
  GameObject& Resting() {
    Ground();
    GameObject& zone = Object("Zone", {0, 1, 0});
    Box(zone, {4, 2, 4}, true);
    Log(zone, "zone");
    GameObject& ball = Object("Ball", {0, 0.25f, 0});
    Sphere(ball, 0.25f);
    Body(ball, 1);
    Log(ball, "ball");
    Steps(5);
    return ball;
  }
};

struct TriggerCase {
  const char* name;
  bool zoneTrigger, ballTrigger;
};

class TriggerSequence : public ReportTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerSequence, EnterStaysThenExitOnBothSides) {
  Drop(GetParam().zoneTrigger, GetParam().ballTrigger);
  Steps(80);
  Journal j = Folded(journal());
  ASSERT_GE(j.size(), 6u);
  // The zone was made first, so its side hears of each change first.
  EXPECT_EQ(j[0], "zone:TriggerEnter:Ball");
  EXPECT_EQ(j[1], "ball:TriggerEnter:Zone");
  EXPECT_EQ(j[j.size() - 2], "zone:TriggerExit:Ball");
  EXPECT_EQ(j.back(), "ball:TriggerExit:Zone");
  for (size_t i = 2; i + 2 < j.size(); ++i) {
    EXPECT_EQ(j[i], i % 2 == 0 ? "zone:TriggerStay:Ball" : "ball:TriggerStay:Zone");
  }
  EXPECT_GE(Count(journal(), "ball:TriggerStay:Zone"), 3);
  EXPECT_EQ(Count(journal(), "zone:TriggerEnter:Ball"), 1);
  EXPECT_EQ(Count(journal(), "ball:TriggerExit:Zone"), 1);
  EXPECT_TRUE(Entries("zone:Contact").empty());
}

INSTANTIATE_TEST_SUITE_P(Table, TriggerSequence,
                         ::testing::Values(TriggerCase{"TriggerZone", true, false},
                                           TriggerCase{"TriggerBall", false, true},
                                           TriggerCase{"BothTriggers", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReportTest, ContactsCarryPointsNormalsAndBodies) {
  GameObject& ground = Ground();
  HitLog& groundLog = Log(ground, "ground");
  GameObject& ball = Object("Ball", {0, 3, 0});
  Sphere(ball, 0.5f);
  Rigidbody& rb = Body(ball, 1);
  HitLog& ballLog = Log(ball, "ball");
  Steps(100);
  ASSERT_EQ(Count(journal(), "ball:ContactEnter:Ground"), 1);
  EXPECT_EQ(Count(journal(), "ground:ContactEnter:Ball"), 1);
  EXPECT_GE(Count(journal(), "ball:ContactStay:Ground"), 50);

  const Contact& hit = ballLog.contacts.front();
  EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
  EXPECT_EQ(hit.gameObject, &ground);
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.thisCollider, ball.GetComponent<Collider>());
  ASSERT_FALSE(hit.points.empty());
  EXPECT_NEAR(hit.points[0].normal.y, 1, 1e-3f);  // from the ground towards the ball
  // Midway between the ground's top and the ball's bottom, which sank in on impact.
  EXPECT_LE(hit.points[0].separation, 0.01f);
  EXPECT_NEAR(hit.points[0].point.y, hit.points[0].separation / 2, 0.005f);
  EXPECT_LT(hit.relativeVelocity.y, -5);  // the ball came down at about 7 m/s

  const Contact& seen = groundLog.contacts.front();
  EXPECT_EQ(seen.rigidbody, &rb);
  EXPECT_EQ(seen.gameObject, &ball);
  ASSERT_FALSE(seen.points.empty());
  EXPECT_NEAR(seen.points[0].normal.y, -1, 1e-3f);
  EXPECT_GT(seen.relativeVelocity.y, 5);

  journal().clear();
  rb.SetVelocity({0, 8, 0});
  Steps(5);
  // Contacts are found at the start of a step, so the one that lifts off still touched.
  Journal j = Folded(journal());
  ASSERT_GE(j.size(), 2u);
  EXPECT_EQ(Journal(j.end() - 2, j.end()),
            (Journal{"ground:ContactExit:Ball", "ball:ContactExit:Ground"}));
  EXPECT_LE(j.size(), 4u);
  EXPECT_TRUE(ballLog.contacts.back().points.empty());
}

TEST_F(ReportTest, SleepingBodiesHoldTheirPairsQuietly) {
  Ground();
  GameObject& ball = Object("Ball", {0, 0.5f, 0});
  Sphere(ball, 0.5f);
  Rigidbody& rb = Body(ball, 1);
  Log(ball, "ball");
  int steps = 0;
  while (!rb.IsSleeping() && steps < 1000) {
    Steps(1);
    ++steps;
  }
  ASSERT_TRUE(rb.IsSleeping());
  EXPECT_EQ(Count(journal(), "ball:ContactEnter:Ground"), 1);
  journal().clear();
  Steps(20);  // asleep on the ground: no stays, and no exit either
  EXPECT_TRUE(journal().empty());
  rb.AddForce({0.5f, 0, 0}, ForceMode::VelocityChange);
  Steps(2);
  EXPECT_EQ(Count(journal(), "ball:ContactStay:Ground"), 2);
  EXPECT_EQ(Count(journal(), "ball:ContactEnter:Ground"), 0);
}

TEST_F(ReportTest, TriggerTurnedSolidEndsTheOverlapThenCollides) {
  Resting();
  GameObject& zone = *engine.Find("Zone");
  EXPECT_GE(Count(journal(), "ball:TriggerStay:Zone"), 3);
  journal().clear();
  zone.GetComponent<Collider>()->isTrigger = false;
  Steps(1);
  auto withZone = [&] {
    Journal out;
    for (auto& e : Entries("ball:")) {
      if (e.size() > 5 && e.compare(e.size() - 5, 5, ":Zone") == 0) out.push_back(e);
    }
    return out;
  };
  EXPECT_EQ(withZone(), (Journal{"ball:TriggerExit:Zone", "ball:ContactEnter:Zone"}));
  EXPECT_EQ(Entries("zone:"), (Journal{"zone:TriggerExit:Ball", "zone:ContactEnter:Ball"}));

  // And back: the contact ends, the overlap starts again.
  journal().clear();
  zone.GetComponent<Collider>()->isTrigger = true;
  Steps(1);
  EXPECT_EQ(withZone(), (Journal{"ball:ContactExit:Zone", "ball:TriggerEnter:Zone"}));
}

struct LeaveCase {
  const char* name;
  void (*leave)(Engine&, GameObject& ball);
  bool ballHearsExit;  // the ball's own components are still awake
};

class Leaving : public ReportTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, EndsTheOverlapForTheOtherSide) {
  GameObject& ball = Resting();
  journal().clear();
  GetParam().leave(engine, ball);
  Steps(1);
  EXPECT_EQ(Count(journal(), "zone:TriggerExit:Ball"), 1);
  EXPECT_EQ(Count(journal(), "ground:ContactExit:Ball"), 0);  // the ground has no log
  EXPECT_EQ(Count(journal(), "ball:TriggerExit:Zone"), GetParam().ballHearsExit ? 1 : 0);
  EXPECT_TRUE(Entries("zone:TriggerStay").empty());
  Steps(3);
  EXPECT_EQ(Count(journal(), "zone:TriggerExit:Ball"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Leaving,
    ::testing::Values(
        LeaveCase{"Destroyed", [](Engine& e, GameObject& b) { e.Destroy(b); }, false},
        LeaveCase{"Deactivated", [](Engine&, GameObject& b) { b.SetActive(false); }, false},
        LeaveCase{"ColliderDisabled",
                  [](Engine&, GameObject& b) { b.GetComponent<Collider>()->SetEnabled(false); },
                  true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReportTest, DestroyedAndFreedBeforeTheNextStepStillExits) {
  GameObject& ball = Resting();
  journal().clear();
  engine.Destroy(ball);
  engine.RunFrame(0.001f);  // no step in this frame: the ball is freed at its end
  EXPECT_EQ(Folded(journal()), (Journal{"zone:TriggerExit:Ball"}));
  Steps(2);
  EXPECT_EQ(Folded(journal()), (Journal{"zone:TriggerExit:Ball"}));
}

TEST_F(ReportTest, ReactivatedObjectsEnterAgain) {
  GameObject& ball = Resting();
  ball.SetActive(false);
  Steps(2);
  journal().clear();
  ball.SetActive(true);
  Steps(2);
  EXPECT_EQ(Count(journal(), "zone:TriggerEnter:Ball"), 1);
  EXPECT_EQ(Count(journal(), "ball:TriggerEnter:Zone"), 1);
}

TEST_F(ReportTest, ComponentsSilencedByAnEarlierReportHearNoMore) {
  GameObject& zone = Object("Zone", {0, 5, 0});
  Box(zone, {4, 1, 4}, true);
  HitLog& first = Log(zone, "z1");
  first.when = "TriggerEnter";
  first.action = "deactivate-self";
  Log(zone, "z2");
  GameObject& ball = Object("Ball", {0, 7, 0});
  Sphere(ball, 0.25f);
  Body(ball, 1);
  Log(ball, "ball");
  Steps(80);
  // z2 sits on the object z1 switched off; the ball still saw the zone come and go.
  EXPECT_EQ(journal(),
            (Journal{"z1:TriggerEnter:Ball", "ball:TriggerEnter:Zone", "ball:TriggerExit:Zone"}));
}

TEST_F(ReportTest, ObjectDestroyedByAnEarlierReportIsNotReported) {
  GameObject& zone = Object("Zone", {0, 5, 0});
  Box(zone, {10, 1, 4}, true);
  HitLog& log = Log(zone, "zone");
  log.when = "TriggerEnter";
  log.action = "destroy-other";
  std::vector<GameObject*> balls;
  for (int i = 0; i < 3; ++i) {
    GameObject& b = Object("Ball" + std::to_string(i), {i * 2.0f - 2, 7, 0});
    Sphere(b, 0.25f);
    Body(b, 1);
    Log(b, "ball" + std::to_string(i));
    balls.push_back(&b);
  }
  // All three reach the zone in the same step; the first report destroys Ball0 only, and
  // the others go on as usual.
  Steps(80);
  EXPECT_EQ(Count(journal(), "zone:TriggerEnter:Ball0"), 1);
  EXPECT_TRUE(Entries("ball0:").empty());
  EXPECT_EQ(Count(journal(), "zone:TriggerExit:Ball0"), 1);
  EXPECT_EQ(Count(journal(), "ball1:TriggerEnter:Zone"), 1);
  EXPECT_EQ(Count(journal(), "ball2:TriggerExit:Zone"), 1);
}

TEST_F(ReportTest, PairsAreReportedInCreationOrder) {
  GameObject& zone = Object("Zone", {0, 5, 0});
  Box(zone, {20, 1, 4}, true);
  Log(zone, "zone");
  // Made in an order unlike their places, all reaching the zone in one step.
  const float xs[] = {6, -6, 2, -2, 0};
  for (int i = 0; i < 5; ++i) {
    GameObject& b = Object("B" + std::to_string(i), {xs[i], 7, 0});
    Sphere(b, 0.25f);
    Body(b, 1);
  }
  Steps(80);
  Journal enters = Entries("zone:TriggerEnter");
  EXPECT_EQ(enters, (Journal{"zone:TriggerEnter:B0", "zone:TriggerEnter:B1", "zone:TriggerEnter:B2",
                             "zone:TriggerEnter:B3", "zone:TriggerEnter:B4"}));
}

struct PairKindCase {
  const char* name;
  int big, small;  // 0 static, 1 kinematic, 2 dynamic
  bool bigTrigger;
  const char* expected;  // the hook the small one hears, or "" for none
};

class PairKinds : public ReportTest, public ::testing::WithParamInterface<PairKindCase> {};

TEST_P(PairKinds, ReportOnlyWhatTouchesSomethingMoving) {
  const PairKindCase& c = GetParam();
  auto make = [&](const char* name, Vec3 size, int kind, bool trigger) -> GameObject& {
    GameObject& o = Object(name, {0, 5, 0});
    Box(o, size, trigger);
    if (kind > 0) Body(o, 1, false).isKinematic = kind == 1;
    return o;
  };
  make("Big", {3, 3, 3}, c.big, c.bigTrigger);
  Log(make("Small", {1, 1, 1}, c.small, false), "small");
  Steps(2);
  Journal j = Entries("small:");
  if (std::string(c.expected).empty()) {
    EXPECT_TRUE(j.empty()) << j.front();
  } else {
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.front(), std::string("small:") + c.expected + ":Big");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PairKinds,
    ::testing::Values(PairKindCase{"StaticAndKinematic", 0, 1, false, ""},
                      PairKindCase{"StaticTriggerAndKinematic", 0, 1, true, "TriggerEnter"},
                      PairKindCase{"StaticTriggerAndStatic", 0, 0, true, ""},
                      PairKindCase{"StaticAndDynamic", 0, 2, false, "ContactEnter"},
                      PairKindCase{"KinematicAndDynamic", 1, 2, false, "ContactEnter"},
                      PairKindCase{"KinematicAndKinematic", 1, 1, false, ""},
                      PairKindCase{"KinematicTriggerAndKinematic", 1, 1, true, "TriggerEnter"}),
    [](const auto& p) { return std::string(p.param.name); });

struct JoinedCase {
  const char* name;
  bool riding;           // the overlap is a trigger riding the lower body, not its solid
  const char* expected;  // what the upper body hears once the joint is gone
};

class JoinedBodies : public ReportTest, public ::testing::WithParamInterface<JoinedCase> {};

TEST_P(JoinedBodies, NeverTouchUntilTheJointGoes) {
  const JoinedCase& c = GetParam();
  GameObject& lower = Object("Lower", {0, 5, 0});
  Box(lower, {1, 1, 1});
  Body(lower, 1, false);
  // Solid: the upper box sinks into the lower one; riding: only the trigger reaches it.
  GameObject& upper = Object("Upper", {0, c.riding ? 6.5f : 5.8f, 0});
  Box(upper, {1, 1, 1});
  Body(upper, 1, false);
  Log(upper, "upper");
  if (c.riding) Sphere(Object("Sense", {0, 6, 0}, &lower), 0.5f, true);
  auto& joint = lower.AddComponent<ConeTwistJoint>();
  joint.connectedBody = upper.GetComponent<Rigidbody>();
  Steps(10);
  EXPECT_TRUE(journal().empty()) << journal().front();
  joint.SetEnabled(false);
  Steps(2);
  Journal heard = Entries("upper:");
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), std::string("upper:") + c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, JoinedBodies,
                         ::testing::Values(JoinedCase{"Solid", false, "ContactEnter:Lower"},
                                           JoinedCase{"RidingTrigger", true, "TriggerEnter:Sense"}),
                         [](const auto& p) { return std::string(p.param.name); });

class CompoundTest : public PhysicsTestBase {
 protected:
  CompoundTest() { engine.LoadSceneNow("Compound"); }
  Rigidbody& cart() { return *engine.Find("Cart")->GetComponent<Rigidbody>(); }
};

TEST_F(CompoundTest, ChildCollidersReportToTheirObjectAndTheBody) {
  Steps(1);
  cart().SetVelocity({2, 0, 0});
  Steps(15);  // Front is in the zone; the cart's own box and Back are not
  EXPECT_EQ(Folded(Entries("zone:")),
            (Journal{"zone:TriggerEnter:Front", "zone:TriggerStay:Front"}));
  EXPECT_EQ(Count(journal(), "front:TriggerEnter:Zone"), 1);
  EXPECT_EQ(Count(journal(), "cart:TriggerEnter:Zone"), 1);
  EXPECT_TRUE(Entries("back:").empty());

  journal().clear();
  Steps(40);  // now the cart's own box is in as well: one call each, not two
  EXPECT_EQ(Count(journal(), "zone:TriggerEnter:Cart"), 1);
  EXPECT_EQ(Count(journal(), "cart:TriggerEnter:Zone"), 1);
  EXPECT_EQ(Count(journal(), "front:TriggerEnter:Zone"), 0);
  EXPECT_TRUE(Entries("back:").empty());
}

TEST_F(CompoundTest, ContactsNameTheBodyObject) {
  cart().useGravity = true;
  Steps(60);
  HitLog& ground = *engine.Find("Ground")->GetComponent<HitLog>();
  EXPECT_EQ(Count(journal(), "ground:ContactEnter:Front"), 1);
  EXPECT_EQ(Count(journal(), "ground:ContactEnter:Back"), 1);
  EXPECT_EQ(Count(journal(), "back:ContactEnter:Ground"), 1);
  EXPECT_EQ(Count(journal(), "cart:ContactEnter:Ground"), 2);  // for Front and Back
  ASSERT_FALSE(ground.contacts.empty());
  for (const Contact& c : ground.contacts) {
    EXPECT_EQ(c.gameObject, engine.Find("Cart"));
    EXPECT_EQ(c.rigidbody, &cart());
  }
}

TEST_F(CompoundTest, AChildTurnedTriggerLetsItsLimbThrough) {
  cart().useGravity = true;
  Steps(60);
  float resting = cart().Position().y;
  journal().clear();
  Collider& front = *engine.FindPath("Cart/Front")->GetComponent<Collider>();
  front.isTrigger = true;
  Steps(30);
  EXPECT_EQ(Count(journal(), "ground:ContactExit:Front"), 1);
  EXPECT_EQ(Count(journal(), "ground:TriggerEnter:Front"), 1);
  EXPECT_EQ(Count(journal(), "front:TriggerEnter:Ground"), 1);
  EXPECT_EQ(Count(journal(), "cart:TriggerEnter:Ground"), 1);
  EXPECT_GT(Count(journal(), "back:ContactStay:Ground"), 0);  // the rest still stands
  EXPECT_LT(cart().Position().y, resting - 0.05f);            // nose down on its box
  journal().clear();
  front.isTrigger = false;
  Steps(30);
  EXPECT_EQ(Count(journal(), "front:TriggerExit:Ground"), 1);
  EXPECT_EQ(Count(journal(), "front:ContactEnter:Ground"), 1);
  EXPECT_NEAR(cart().Position().y, resting, 0.05f);  // pushed back up onto its wheel
}

TEST_F(CompoundTest, DisablingAChildColliderRebuildsTheBody) {
  cart().useGravity = true;
  Steps(60);
  Vec3 before = cart().Position();
  journal().clear();
  GameObject& back = *engine.FindPath("Cart/Back");
  back.SetActive(false);
  HitLog& log = *engine.Find("Cart")->GetComponent<HitLog>();
  log.contacts.clear();
  Steps(60);
  EXPECT_EQ(Count(journal(), "ground:ContactExit:Back"), 1);
  int backExits = 0;
  for (const Contact& c : log.contacts) {
    if (c.points.empty() && c.thisCollider == back.GetComponent<Collider>()) ++backExits;
  }
  EXPECT_EQ(backExits, 1);
  // Without its back wheel the cart tips over backwards onto its box.
  EXPECT_LT(cart().Position().y, before.y - 0.05f);
  EXPECT_GT(Count(journal(), "ground:ContactEnter:Cart"), 0);
}

}  // namespace
}  // namespace wob::test

namespace wob::test {
namespace {

// The report pass skips objects where nobody listens; one that starts listening is heard.
TEST_F(ReportTest, AListenerAddedMidContactHearsTheStays) {
  GameObject& ground = Ground();
  GameObject& ball = Object("Ball", {0, 0.6f, 0});
  Sphere(ball, 0.5f);
  Body(ball, 1);
  Steps(20);
  EXPECT_TRUE(journal().empty());
  Log(ground, "ground");
  Steps(3);
  EXPECT_EQ(Count(journal(), "ground:ContactStay:Ball"), 3);
}

// The checker itself: each broken sequence is caught, the sound one passes.
struct SequenceCase {
  const char* name;
  const char* steps;  // E(nter), S(tay), X (exit) to both sides; a space starts a step
  bool sound;
};

class ContractSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(ContractSequences, AreCheckedAsTheyGoOut) {
  auto play = [] {
    ReportContract contract;
    contract.StepBegins();
    for (const char* c = GetParam().steps; *c; ++c) {
      if (*c == ' ') {
        contract.StepBegins();
        continue;
      }
      auto kind = *c == 'E'   ? bullet::ReportKind::Enter
                  : *c == 'S' ? bullet::ReportKind::Stay
                              : bullet::ReportKind::Exit;
      contract.Heard(kind, {1, 2, false}, true);
      contract.Heard(kind, {1, 2, false}, false);
    }
  };
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter catcher(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    play();
  }
  EXPECT_EQ(failures.size() == 0, GetParam().sound);
}

INSTANTIATE_TEST_SUITE_P(Table, ContractSequences,
                         ::testing::Values(SequenceCase{"Sound", "E S S X E", true},
                                           SequenceCase{"StayFirst", "S", false},
                                           SequenceCase{"ExitFirst", "X", false},
                                           SequenceCase{"EnterTwice", "E E", false},
                                           SequenceCase{"StayInTheEntersStep", "ES", false},
                                           SequenceCase{"TwoStaysInAStep", "E SS", false},
                                           SequenceCase{"StayAfterExit", "E X S", false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wob::test
