/*
 * Plays the figure's run from first touch to clear, fail or restart in fixture scenes, and checks
 * the velocities, stored keys, trace events and scene loads that result. Most tests load a scene,
 * run a frame, then set the controller's public counters directly to reach a given phase without
 * playing up to it. Input set by Press or Release reaches the controller in a frame, and physics
 * steps turn it into pushes, so the tests step before they read velocities. The store outlives
 * scene reloads within a context, which is how counts carry from one attempt to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/GameContext.h"
#include "game/ads/AdsManager.h"
#include "game/flow/StageController.h"
#include "game/player/BoundController.h"
#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "platform/SceneFader.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

namespace wob {
namespace {

using test::GameContext;

// The pushed bodies, named as children of the figure. The bubble is left out, since its look is
// checked through its scale and not its velocity.
constexpr const char* kLimbs[] = {"Body", "Head", "RHand", "LHand", "Foot"};

// The limb must carry a Rigidbody, because the component is dereferenced without the named error
// that Get gives.
Rigidbody& BodyOf(GameContext& h, const std::string& limb, const std::string& figure = "Figure") {
  return *h.Object(figure + "/" + limb).GetComponent<Rigidbody>();
}

// Reads x alone and takes it for the whole scale, so growth that differed between axes would not
// show here.
float BubbleScale(GameContext& h, const std::string& figure = "Figure") {
  return h.Object(figure + "/BubbleLook").transform().LocalScale().x;
}

// Compares axis by axis with the same tolerance. The checks are non-fatal, so a caller looping
// over the limbs still reports the rest after one mismatch.
void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// A run past its warm-up with the finger down and every body at rest: the next physics step
// shows the pushes of one step as each body's velocity.
void StillBodies(GameContext& h) {
  // Spin is cleared along with linear velocity, so that no leftover motion from the warm-up mixes
  // into the velocities read after the next step.
  for (const char* limb : kLimbs) {
    BodyOf(h, limb).SetVelocity(Vec3::Zero());
    BodyOf(h, limb).SetAngularVelocity(Vec3::Zero());
  }
}

// Brings the run to a live, pushing state without the start kick. The order matters: the finger
// goes down during the warm-up, the two steps let a frame pick it up, and only then does the
// counter jump past the warm-up. The ASSERT leaves just this helper when it fails; the calling
// test goes on.
void LiveRunHolding(GameContext& h, PlayerController& pc, float hx, float vy) {
  pc.isStart = 1;
  pc.startbuffer = 50;  // in the warm-up, so the finger goes down without pushing; no kick
  h.Press(hx, vy);
  h.Steps(2);
  ASSERT_EQ(pc.isCheck, 1);
  // Any value above the 100 warm-up steps would do; 200 leaves a clear margin. Nothing steps
  // between here and the return, so the caller's next step is the first one that pushes.
  pc.startbuffer = 200;
  StillBodies(h);
}

// Copies the velocities by limb name, so later steps do not alter a snapshot.
std::map<std::string, Vec3> Velocities(GameContext& h) {
  std::map<std::string, Vec3> v;
  for (const char* limb : kLimbs) v[limb] = BodyOf(h, limb).Velocity();
  return v;
}

// ---------------------------------------------------------------- idle, warm-up, bubble

TEST(PlayerRun, WithoutATouchTheFigureStaysPosed) {
  // The start positions are taken after one frame, so whatever the first frame sets up is already
  // part of the reference pose. The 300 steps are three times the warm-up length, enough to expose
  // a run that started by itself.
  GameContext h;
  h.Load("Flow");
  h.Frames(1);
  std::map<std::string, Vec3> before;
  for (const char* limb : kLimbs)
    before[limb] = h.Object(std::string("Figure/") + limb).transform().Position();
  h.Steps(300);
  auto& pc = h.Get<PlayerController>("Figure");
  EXPECT_EQ(pc.isStart, 0);
  EXPECT_EQ(pc.startbuffer, 0);
  EXPECT_EQ(BubbleScale(h), 0.002f);
  for (const char* limb : kLimbs) {
    EXPECT_TRUE(BodyOf(h, limb).isKinematic) << limb;
    ExpectNear(h.Object(std::string("Figure/") + limb).transform().Position(), before[limb], limb);
  }
}

// Follows one run through its phases in order; each block relies on the counter and bubble scale
// the block before left behind, so steps cannot be added in the middle without shifting the later
// numbers.
TEST(PlayerRun, FirstTouchStartsTheRunWithOneKickAndAWarmUp) {
  GameContext h;
  h.Load("Flow");
  h.Frames(1);
  auto& pc = h.Get<PlayerController>("Figure");
  h.Press(0, 1);
  // The frame of the press sees it after its step: isStart is set once the frame hook ran.
  while (pc.isStart == 0) h.Frames(1);
  EXPECT_EQ(h.store().GetInt("RCount"), 1) << "the press that starts the run counts";
  EXPECT_EQ(pc.startbuffer, 0);

  // The frame hook only marks the run as started; the step after it frees the bodies, gives the
  // kick and moves the counter to 1.
  h.Steps(1);
  EXPECT_EQ(pc.startbuffer, 1);
  for (const char* limb : kLimbs) {
    EXPECT_FALSE(BodyOf(h, limb).isKinematic) << limb;
    EXPECT_GT(BodyOf(h, limb).Velocity().z, 15) << limb << " got the forward kick";
  }
  // Input has no effect for 100 steps: the bubble waits, then grows 0.002 a step to 0.01.
  h.Steps(99);
  // One step was already counted, so 99 more give exactly 100, the last step on which the bubble
  // still has its start scale.
  EXPECT_EQ(pc.startbuffer, 100);
  EXPECT_EQ(BubbleScale(h), 0.002f);
  EXPECT_FALSE(h.Object("Figure/Face2").ActiveSelf());
  // From 0.002 the scale goes 0.004, 0.006, 0.008, 0.01, and the fifth sample shows that it stops
  // there.
  std::vector<float> grown;
  for (int i = 0; i < 5; ++i) {
    h.Steps(1);
    grown.push_back(BubbleScale(h));
  }
  EXPECT_FLOAT_EQ(grown[0], 0.004f);
  EXPECT_FLOAT_EQ(grown[2], 0.008f);
  EXPECT_FLOAT_EQ(grown[3], 0.01f) << "four steps from the start scale";
  EXPECT_EQ(grown[4], grown[3]) << "full at 0.01";
  EXPECT_TRUE(h.Object("Figure/Face2").ActiveSelf()) << "the effort face shows while pushing";
  EXPECT_FALSE(h.Object("Figure/Face1").ActiveSelf());

  // One release step collapses a full bubble; from nothing it takes five steps to fill.
  h.Release();
  while (pc.isCheck == 1) h.Frames(1);
  h.Steps(1);
  EXPECT_EQ(BubbleScale(h), 0.0f);
  EXPECT_TRUE(h.Object("Figure/Face1").ActiveSelf());
  h.Press(0, 1);
  while (pc.isCheck == 0) h.Frames(1);
  // The bubble now starts from 0 instead of 0.002, so filling to 0.01 at 0.002 a step takes five
  // steps, one more than in the first fill. The bound of 20 ends the loop if the bubble stops
  // growing.
  int steps = 0;
  while (BubbleScale(h) < 0.01f && steps < 20) {
    h.Steps(1);
    ++steps;
  }
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(h.store().GetInt("RCount"), 2);
}

// The release is an event the controller has to catch in a live frame. One that falls in a pause
// is lost, and isCheck stays 1 although the finger is up.
TEST(PlayerRun, ReleaseDuringAPauseIsNotSeen) {
  GameContext h;
  h.Load("Routing");
  h.Frames(1);
  auto& pc = h.Get<PlayerController>("Figure");
  LiveRunHolding(h, pc, 0, 1);
  pc.isPause = 1;
  h.Release();
  h.Steps(3);
  EXPECT_EQ(pc.isCheck, 1);
  // Has to be below the full scale for the later comparison to work. It is, because the helper
  // holds the finger through the warm-up and the steps since then were paused.
  float held = BubbleScale(h);
  pc.isPause = 0;
  // Clears the torso's speed so that the z velocity read after the next step comes from that one
  // push.
  BodyOf(h, "Body").SetVelocity(Vec3::Zero());
  h.Steps(1);
  EXPECT_GT(BubbleScale(h), held) << "the figure keeps inflating after the pause";
  EXPECT_GT(BodyOf(h, "Body").Velocity().z, 30) << "and pushing along the last direction";
  h.Steps(3);
  EXPECT_EQ(pc.isCheck, 1) << "until a release is seen in a live frame";
}

// ---------------------------------------------------------------- the push

struct Stick {
  // Stick position and the camera's yaw in degrees; `expected` is the resulting world direction,
  // before any push strength is applied.
  float h, v, yaw;
  Vec3 expected;
};

class StickToPush : public ::testing::TestWithParam<Stick> {};

// The Chaser object's rotation stands for the camera. It is turned before the press, so the one
// frame that follows reads both the new yaw and the stick.
TEST_P(StickToPush, IsCameraRelativeAndDownwardsWhenPulled) {
  const Stick& c = GetParam();
  GameContext h;
  h.Load("Routing");
  h.Frames(1);
  h.Object("Chaser").transform().SetRotation(Quat::Euler(0, c.yaw, 0));
  h.Press(c.h, c.v);
  h.Frames(1);
  ExpectNear(h.Get<PlayerController>("Figure").movementInput, c.expected, "movementInput", 1e-5f);
}

// At yaw 90 forward is +x, so stick up gives (1, 0, 0) and stick right gives (0, 0, -1). A
// negative v becomes downward y and has no forward part: (0.6, -0.8) at yaw 180 gives (-0.6, -0.8,
// 0).
INSTANTIATE_TEST_SUITE_P(
    ByStickAndYaw, StickToPush,
    ::testing::Values(Stick{0, 1, 0, {0, 0, 1}}, Stick{0.5f, 0.5f, 0, {0.5f, 0, 0.5f}},
                      Stick{0, -1, 0, {0, -1, 0}}, Stick{0, -1, 90, {0, -1, 0}},
                      Stick{1, 0, 90, {0, 0, -1}}, Stick{0, 1, 90, {1, 0, 0}},
                      Stick{0.6f, -0.8f, 180, {-0.6f, -0.8f, 0}}, Stick{0, 0, 45, {0, 0, 0}}));

struct Routing {
  // Written straight to the controller, so values outside the known skins can be tried too.
  int skin;
  std::map<std::string, Vec3> pushed;  // velocity after one step; the rest stay at rest
  bool logsSpeed = false;
};

class SkinRouting : public ::testing::TestWithParam<Routing> {};

// The full stick gives a push of 20 in z, and each skin spreads multiples of it over the bodies.
// With every body at rest beforehand, the velocity after one step is the sum of the pushes that
// body got.
TEST_P(SkinRouting, PushesTheBodiesOfTheSkin) {
  const Routing& c = GetParam();
  GameContext h;
  h.Load("Routing");
  h.Frames(1);
  auto& pc = h.Get<PlayerController>("Figure");
  pc.isSkin = c.skin;
  LiveRunHolding(h, pc, 0, 1);  // d = (0, 0, 20)
  h.Steps(1);
  auto v = Velocities(h);
  for (const char* limb : kLimbs) {
    // A limb missing from the map is checked against zero, so a push that lands on the wrong body
    // fails as well as one that is absent.
    auto it = c.pushed.find(limb);
    ExpectNear(v[limb], it == c.pushed.end() ? Vec3::Zero() : it->second, limb);
  }
  auto logs = h.Logs();
  // Matches the whole log line. The zero in it fits a torso that was at rest when the step began.
  bool logged = std::find(logs.begin(), logs.end(), "0mag") != logs.end();
  EXPECT_EQ(logged, c.logsSpeed);
}

// One, two and three pushes of 20. Skin 7 splits the usual 40 between the hands, skin 8 adds 20 on
// the head to the torso's 40, and skin 1 gives the torso 60. Skins -1 and 11 get the same result
// as skin 0.
const Vec3 k20{0, 0, 20}, k40{0, 0, 40}, k60{0, 0, 60};
INSTANTIATE_TEST_SUITE_P(
    BySkin, SkinRouting,
    ::testing::Values(Routing{0, {{"Body", k40}}}, Routing{1, {{"Body", k60}}},
                      Routing{2, {{"Body", k40}}}, Routing{3, {{"Body", k40}}},
                      Routing{4, {{"Body", k40}}}, Routing{5, {{"Head", k40}}},
                      Routing{6, {{"RHand", k40}}}, Routing{7, {{"RHand", k20}, {"LHand", k20}}},
                      Routing{8, {{"Body", k40}, {"Head", k20}}}, Routing{9, {{"Body", k40}}, true},
                      Routing{10, {{"Body", k40}}, true}, Routing{11, {{"Body", k40}}},
                      Routing{-1, {{"Body", k40}}}));

struct Cap {
  // The cap looks at the torso's velocity on the axis and in the direction of the push, so the
  // cases pair a speed with a stick direction.
  Vec3 velocity;  // of the torso before the step
  float h, v;
  Vec3 after;
};

class SpeedCap : public ::testing::TestWithParam<Cap> {};

TEST_P(SpeedCap, BlocksOnlyTheFastDirection) {
  const Cap& c = GetParam();
  GameContext h;
  h.Load("Routing");
  h.Frames(1);
  auto& pc = h.Get<PlayerController>("Figure");
  LiveRunHolding(h, pc, c.h, c.v);
  // Set after the helper, which zeroes all velocities as its last act.
  BodyOf(h, "Body").SetVelocity(c.velocity);
  h.Steps(1);
  ExpectNear(BodyOf(h, "Body").Velocity(), c.after, "torso");
}

// The limit lies at 15 and still lets that speed through: 15 + 40 = 55, while 16 pushed the same
// way stays 16. Pushing against the motion is allowed, so 16 - 40 = -24 and -16 + 40 = 24. The
// vertical case shows a downward push at a rising speed of 40: 40 - 40 = 0. With x and z both too
// fast, the diagonal push does nothing.
INSTANTIATE_TEST_SUITE_P(
    ByVelocity, SpeedCap,
    ::testing::Values(Cap{{16, 0, 0}, 1, 0, {16, 0, 0}}, Cap{{16, 0, 0}, -1, 0, {-24, 0, 0}},
                      Cap{{-16, 0, 0}, -1, 0, {-16, 0, 0}}, Cap{{15, 0, 0}, 1, 0, {55, 0, 0}},
                      Cap{{0, 0, 16}, 0, 1, {0, 0, 16}}, Cap{{0, 0, -16}, 0, 1, {0, 0, 24}},
                      Cap{{0, 40, 0}, 0, -1, {0, 0, 0}}, Cap{{16, 0, 16}, 1, 1, {16, 0, 16}}));

struct Limb {
  // Stick position. A null `limb` means that no body may move and the face must stay where the
  // test put it.
  float h, v;
  const char* limb;  // null: nothing pushed
  Vec3 velocity;
  bool faceAtFace1;  // else at its own start position
};

class LimbRouting : public ::testing::TestWithParam<Limb> {};

TEST_P(LimbRouting, PushesHandFootOrNothingByDirection) {
  const Limb& c = GetParam();
  GameContext h;
  h.Load("Routing");
  h.Frames(1);
  auto& pc = h.Get<PlayerController>("Figure");
  // Switches from pushing by skin to pushing a limb chosen by the stick's direction.
  pc.isBod = 1;
  Vec3 face1 = h.Object("Figure/Face1").transform().LocalPosition();
  LiveRunHolding(h, pc, c.h, c.v);
  // A position the game would not choose itself. If Face2 is still there after the step, the step
  // did not place it; otherwise it was moved to one of the two expected spots.
  h.Object("Figure/Face2").transform().SetLocalPosition({9, 9, 9});
  h.Steps(1);
  auto v = Velocities(h);
  for (const char* limb : kLimbs) {
    // The null test has to come first, because building a std::string from a null pointer is
    // undefined.
    bool pushed = c.limb && std::string(c.limb) == limb;
    ExpectNear(v[limb], pushed ? c.velocity : Vec3::Zero(), limb);
  }
  Vec3 face2 = h.Object("Figure/Face2").transform().LocalPosition();
  if (!c.limb) {
    EXPECT_EQ(face2, Vec3(9, 9, 9));
  } else {
    EXPECT_EQ(face2, c.faceAtFace1 ? face1 : pc.faceIniPos);
  }
}

// Here the limb gets a single push of 20 times the stick, so (-0.5, 0.5) gives the hand (-10, 0,
// 10). A clear sideways stick picks the hand, either way, and straight down picks the foot.
// Straight up, or a slight diagonal of 0.1, moves nothing.
INSTANTIATE_TEST_SUITE_P(ByDirection, LimbRouting,
                         ::testing::Values(Limb{1, 0, "RHand", {20, 0, 0}, true},
                                           Limb{-0.5f, 0.5f, "RHand", {-10, 0, 10}, true},
                                           Limb{0, -1, "Foot", {0, -20, 0}, false},
                                           Limb{0, 1, nullptr, {}, false},
                                           Limb{0.1f, -0.1f, nullptr, {}, false}));

// Calls Acce and Rot directly, with no finger down, so the step itself adds no push of its own and
// the velocities show what the two calls did.
TEST(PlayerRun, SceneOperationsPushUnlessPaused) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "live");
    GameContext h;
    h.Load("Routing");
    h.Frames(1);
    auto& pc = h.Get<PlayerController>("Figure");
    pc.isStart = 1;
    pc.startbuffer = 200;
    // The bodies are still kinematic until a step of the started run frees them. This step must
    // come before the pause is set and before the calls, or the live case would have no loose
    // bodies to push.
    h.Steps(1);  // the rig goes limp
    StillBodies(h);
    pc.isPause = paused ? 1 : 0;
    pc.movementInput = {1, 0, 0};
    pc.Acce();
    pc.Rot();
    h.Steps(1);
    // Acce and Rot together give each limb one push of 20 along movementInput, and together they
    // log one line.
    for (const char* limb : kLimbs) {
      ExpectNear(BodyOf(h, limb).Velocity(), paused ? Vec3::Zero() : Vec3{20, 0, 0}, limb);
    }
    auto logs = h.Logs();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "AXX"), paused ? 0 : 1);
  }
}

// ---------------------------------------------------------------- clear, fail, restart

struct Clear {
  // Stored keys before the clear; a key left out is unset. An unset TextLevel counts as 1, which
  // is why the last case ends at 2.
  std::map<std::string, int> before;
  std::map<std::string, int> after;
};

class StageClear : public ::testing::TestWithParam<Clear> {};

// The keys are stored before the scene loads, so the controller starts from them. DLevel 6 would
// become 7 and is moved on to 10, while TextLevel goes to a plain 7; DLevel 12 becomes 13, past
// the last stage, and turns isNewMat from 0 to 1 or from 2 back to 0.
TEST_P(StageClear, AdvancesTheKeysAndReportsTheAttempt) {
  const Clear& c = GetParam();
  GameContext h;
  for (auto& [k, v] : c.before) h.store().SetInt(k, v);
  h.store().SetInt("RCount", 4);
  h.store().SetInt("FailCount", 3);
  h.store().SetInt("RetryCount", 1);
  h.Load("Flow");
  h.Frames(1);
  auto& pc = h.Get<PlayerController>("Figure");
  // The bodies roll on to the goal while the figure's root stays at the start line.
  h.Object("Figure/Body").transform().SetPosition({3, 0.5f, 40});
  pc.OnComp();
  pc.OnComp();  // a second clear of the same run changes nothing

  for (auto& [k, v] : c.after) EXPECT_EQ(h.store().GetInt(k), v) << k;
  // The default of -1 tells a counter that was reset to 0 from a key that is not there.
  EXPECT_EQ(h.store().GetInt("RCount", -1), 0);
  EXPECT_EQ(h.store().GetInt("FailCount", -1), 0);
  EXPECT_EQ(h.store().GetInt("RetryCount"), 1) << "a clear leaves the retry count alone";

  auto clears = h.Events("Stage_Clear");
  ASSERT_EQ(clears.size(), 1u);
  std::string segment = h.store().GetString("UserSegment");
  // The parameters are an array of pairs, so their order is compared too. Stage carries the level
  // after the advance, and the two counts carry the values from before their reset.
  EXPECT_EQ(
      clears[0]["params"],
      nlohmann::json::parse(R"([["User_Segment",")" + segment + R"("],["Stage",)" +
                            std::to_string(c.after.at("TextLevel")) +
                            R"(],["isSkin",0],["Release_Count",4],["Skin",0],["Fail_Count",3]])"));

  EXPECT_EQ(pc.isComp, 1);
  EXPECT_EQ(h.Get<BoundController>("Figure/Bubble").isGoal, 1);
  EXPECT_TRUE(h.Object("Figure/Confetti").ActiveSelf());
  // The body was moved to y 0.5, so the burst belongs 1.5 above it at y 2. Had it followed the
  // figure's root at the start line, it would be far from z 40.
  Vec3 confetti = h.Object("Figure/Confetti").transform().Position();
  EXPECT_LT((confetti - Vec3{3, 2.0f, 40}).Magnitude(), 0.01f)
      << "the confetti bursts over the body";
  EXPECT_TRUE(h.Object("Figure/Face3").ActiveSelf());
  EXPECT_TRUE(h.Object("Figure/Cam3").ActiveSelf());
  EXPECT_FALSE(h.Object("Figure/Cam1").ActiveSelf());
  EXPECT_FALSE(h.Object("RestartButton").ActiveSelf());
}

// Twelve stages in the fixture: 7 jumps to 10; running past 12 turns the look cycle.
INSTANTIATE_TEST_SUITE_P(
    FromStoredLevels, StageClear,
    ::testing::Values(Clear{{}, {{"DLevel", 2}, {"SLevel", 2}, {"TextLevel", 2}, {"isNewMat", 0}}},
                      Clear{{{"DLevel", 6}, {"SLevel", 6}, {"TextLevel", 6}},
                            {{"DLevel", 10}, {"SLevel", 10}, {"TextLevel", 7}, {"isNewMat", 0}}},
                      Clear{{{"DLevel", 11}, {"SLevel", 30}, {"TextLevel", 30}},
                            {{"DLevel", 12}, {"SLevel", 31}, {"TextLevel", 31}, {"isNewMat", 0}}},
                      Clear{{{"DLevel", 12}, {"SLevel", 31}, {"TextLevel", 31}},
                            {{"DLevel", 13}, {"SLevel", 32}, {"TextLevel", 32}, {"isNewMat", 1}}},
                      Clear{{{"DLevel", 12}, {"isNewMat", 2}},
                            {{"DLevel", 13}, {"TextLevel", 2}, {"isNewMat", 0}}}));

// Runs frames until the fader starts; returns the index of the step that started it.
int StepWhenFadeStarts(GameContext& h, int limit) {
  while (!h.engine().Fader().Busy() && limit-- > 0) h.Frames(1);
  // The count already includes the step that has just run, so the zero-based index of that step is
  // one less. When the limit runs out first, -1 is returned.
  return h.engine().Fader().Busy() ? h.Step() - 1 : -1;
}

// The clear sets isComp to 1 and the fade starts at 100, hence 99 steps later. The two elapsed
// times lie on either side of the 20 that the ad offer needs.
TEST(StageClearCount, OffersTheAdAt59AndReloadsAt99StepsAfterTheClear) {
  for (float elapsed : {30.0f, 5.0f}) {
    SCOPED_TRACE(elapsed);
    GameContext h;
    h.Load("GoalZoneOnly");
    h.Frames(1);
    h.Get<AdsManager>("AdsManager").elapsedTime = elapsed;
    auto& pc = h.Get<PlayerController>("Figure");
    pc.startbuffer = 1;  // no start kick: the figure drops straight through the goal
    pc.StartGame();
    // The clear comes from the physics of the fall, so its step is not known beforehand; it is
    // read from the trace event, and the later steps are measured from there.
    for (int i = 0; i < 200 && pc.isComp == 0; ++i) h.Steps(1);
    auto clears = h.Events("Stage_Clear");
    ASSERT_EQ(clears.size(), 1u);
    int clear = clears[0]["step"];

    EXPECT_EQ(StepWhenFadeStarts(h, 200), clear + 99);
    auto ads = h.Events("Watch_Inste");
    if (elapsed > 20) {
      ASSERT_EQ(ads.size(), 1u);
      EXPECT_EQ(ads[0]["step"], clear + 59);
    } else {
      EXPECT_TRUE(ads.empty());
    }
    // The reload shows the next stage.
    while (h.Scenes().size() < 2) h.Frames(1);
    // Lets the newly loaded scene run a frame before its active stage is read.
    h.Frames(1);
    EXPECT_EQ(h.Scenes().back(), "GoalZoneOnly");
    EXPECT_TRUE(h.Object("Stages/Stage2").ActiveSelf());
    EXPECT_FALSE(h.Object("Stages/Stage1").ActiveSelf());
  }
}

// Each lap clears stage 12, which stores 13; the reloaded scene finds no such stage and sets
// DLevel to 2. isNewMat is left untouched between laps, so it runs 1, 2 and back to 0.
TEST(StageClearCount, TheLastStageLeadsToStageTwoAndTheLookCyclesOverLaps) {
  GameContext h;
  std::vector<int> looks;
  for (int lap = 0; lap < 3; ++lap) {
    h.store().SetInt("DLevel", 12);
    h.Load("Flow");
    h.Frames(1);
    ASSERT_TRUE(h.Object("Stages/Stage12").ActiveSelf());
    h.Get<PlayerController>("Figure").OnComp();
    looks.push_back(h.store().GetInt("isNewMat"));
    EXPECT_NE(StepWhenFadeStarts(h, 200), -1);
    while (h.engine().Fader().Busy()) h.Frames(1);
    EXPECT_EQ(h.store().GetInt("DLevel"), 2);
    EXPECT_TRUE(h.Object("Stages/Stage2").ActiveSelf());
  }
  EXPECT_EQ(looks, (std::vector<int>{1, 2, 0}));
}

struct Offer {
  std::string segment;
  int level;  // "TextLevel" before the clear
  // `owned` gives the player skins 1 to 9 up front, leaving nothing to offer; `waits` tells
  // whether the count is expected to stop for the offer.
  bool owned;
  bool waits;
  bool screen = true;  // the skin screen object is there
};

class MilestoneOffer : public ::testing::TestWithParam<Offer> {};

TEST_P(MilestoneOffer, HoldsTheCountAtFiftyWhileTheOfferIsUp) {
  const Offer& c = GetParam();
  GameContext h;
  h.store().SetString("UserSegment", c.segment);
  // Marks the segment as already assigned, so that the scene keeps the one stored above. The
  // assertion on pc.Segment confirms it before the clear.
  h.store().SetInt("isSegmented", 1);
  h.store().SetInt("TextLevel", c.level);
  if (c.owned) {
    for (int skin = 1; skin <= 9; ++skin) h.store().SetInt("GetSkin" + std::to_string(skin), 1);
  }
  h.Load("Flow");
  h.Steps(2);
  auto& pc = h.Get<PlayerController>("Figure");
  ASSERT_EQ(pc.Segment, c.segment);
  h.Object("SkinCanvasController").SetActive(c.screen);
  pc.OnComp();
  // Without an offer, 105 steps carry isComp past 100 while the old scene is still loaded, so `pc`
  // can still be read.
  h.Steps(105);  // the reload comes some frames after the fade starts at 100
  if (c.waits) {
    EXPECT_EQ(pc.isPause, 1);
    EXPECT_EQ(pc.isComp, 50);
    EXPECT_FALSE(h.engine().Fader().Busy());
    // Clears the pause by hand in place of the screen. The count then goes on from 50, without
    // starting over, and the fade begins at 100.
    pc.isPause = 0;  // the skin screen closes
    EXPECT_NE(StepWhenFadeStarts(h, 100), -1);
    EXPECT_EQ(pc.isComp, 100);
  } else {
    EXPECT_EQ(pc.isPause, 0);
    EXPECT_GT(pc.isComp, 100);
  }
}

// For segment Z the offer comes at levels 5, 10 and 100 but not at 6. Owning the skins, or
// switching the screen object off, lets the count run through, and so do the A and B cases.
INSTANTIATE_TEST_SUITE_P(BySegmentAndLevel, MilestoneOffer,
                         ::testing::Values(Offer{"Z", 5, false, true}, Offer{"Z", 5, true, false},
                                           Offer{"A", 5, false, false},
                                           Offer{"B", 10, false, false},
                                           Offer{"Z", 10, false, true}, Offer{"Z", 6, false, false},
                                           Offer{"Z", 100, false, true},
                                           // Nothing would ever lift the pause.
                                           Offer{"Z", 5, false, false, false}));

// The first half makes both calls during a pause and expects no trace of them, including no DLevel
// key at all. The second half repeats them live, where the fail still counts after the clear, but
// only once.
TEST(StageClear, IsIgnoredWhilePausedAndAFailAfterItStillCounts) {
  GameContext h;
  h.Load("Flow");
  h.Frames(1);
  auto& pc = h.Get<PlayerController>("Figure");
  pc.isPause = 1;
  pc.OnComp();
  pc.Fail();
  EXPECT_EQ(pc.isComp, 0);
  EXPECT_EQ(pc.isFail, 0);
  EXPECT_TRUE(h.Events("Stage_Clear").empty());
  EXPECT_FALSE(h.store().Find("DLevel"));

  pc.isPause = 0;
  pc.OnComp();
  pc.Fail();
  pc.Fail();
  EXPECT_EQ(pc.isFail, 1);
  EXPECT_EQ(h.store().GetInt("FailCount"), 1);
  EXPECT_EQ(h.Events("Stage_Fail").size(), 1u);
  EXPECT_TRUE(h.engine().Fader().Busy()) << "the fail reloads at once, clear or not";
}

TEST(StageAttempts, PressesAndFailsAddUpUntilAClear) {
  GameContext h;
  h.store().SetInt("TextLevel", 5);
  h.Load("Fail");
  h.Frames(1);
  // Two attempts: each starts with a press, adds two more, then the bubble falls in.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    // Fetched anew for each attempt, because the reload at the end of the last one replaced the
    // figure this pointer led to.
    auto* pc = &h.Get<PlayerController>("Figure");
    for (int press = 0; press < 3; ++press) {
      // Two frames down and two frames up make three separate presses. Holding the finger down
      // through the loop would count as one.
      h.Press();
      h.Frames(2);
      h.Release();
      h.Frames(2);
    }
    // The presses of the first attempt are still counted in the second, giving 3 and then 6: a
    // fail and its reload do not reset RCount.
    EXPECT_EQ(h.store().GetInt("RCount"), 3 * attempt);
    for (int i = 0; i < 400 && pc->isFail == 0; ++i) h.Steps(1);
    ASSERT_EQ(pc->isFail, 1);
    EXPECT_EQ(h.store().GetInt("FailCount"), attempt);
    // Must happen before the fade ends, while the failed run is still the loaded one.
    h.Press();  // not seen by a failed run
    h.Frames(2);
    h.Release();
    h.Frames(2);
    EXPECT_EQ(h.store().GetInt("RCount"), 3 * attempt);
    while (h.engine().Fader().Busy()) h.Frames(1);
    EXPECT_EQ(h.Scenes().size(), static_cast<size_t>(attempt + 1)) << "the fail reloads the scene";
  }
  auto fails = h.Events("Stage_Fail");
  ASSERT_EQ(fails.size(), 2u);
  std::string segment = h.store().GetString("UserSegment");
  // Fails leave the level alone, so Stage is still the stored 5; the clear further down reports 6.
  EXPECT_EQ(fails[1]["params"],
            nlohmann::json::parse(R"([["User_Segment",")" + segment +
                                  R"("],["Skin",0],["isSkin",0],["Stage",5]])"));

  h.Get<PlayerController>("Figure").OnComp();
  auto clear = GameContext::Params(h.Events("Stage_Clear").at(0));
  EXPECT_EQ(clear["Release_Count"], 6);
  EXPECT_EQ(clear["Fail_Count"], 2);
  EXPECT_EQ(clear["Stage"], 6);
  EXPECT_EQ(h.store().GetInt("RCount", -1), 0);
  EXPECT_EQ(h.store().GetInt("FailCount", -1), 0);
  h.Press();  // nor by a completed one
  h.Frames(2);
  EXPECT_EQ(h.store().GetInt("RCount", -1), 0);
}

// Events and scenes are counted before each press, so that only what this restart added is
// compared.
TEST(StageRestart, ReloadsDirectlyAndEverySecondOneOffersAnAd) {
  GameContext h;
  h.Load("Flow");
  h.Frames(1);
  std::vector<int> retry;
  std::vector<std::vector<std::string>> events;
  for (int restart = 0; restart < 3; ++restart) {
    size_t seen = h.Events().size();
    size_t scenes = h.Scenes().size();
    ASSERT_TRUE(h.Get<Button>("RestartButton").Press());
    // Read before any frame runs, since the button does its work inside Press. The count goes to
    // 1, and the next restart offers the ad and sets it back to 0.
    retry.push_back(h.store().GetInt("RetryCount"));
    std::vector<std::string> names;
    auto all = h.Events();
    for (size_t i = seen; i < all.size(); ++i) names.push_back(all[i]["name"]);
    events.push_back(names);
    // No fade: the scene is loaded again at the end of this very frame.
    h.Frames(1);
    EXPECT_FALSE(h.engine().Fader().Busy());
    EXPECT_EQ(h.Scenes().size(), scenes + 1);
  }
  EXPECT_EQ(retry, (std::vector<int>{1, 0, 1}));
  using V = std::vector<std::string>;
  EXPECT_EQ(events[0], V{"Stage_Restart"});
  // The order matters here: both ad events come before the restart event.
  EXPECT_EQ(events[1], (V{"Watch_Inste", "Watch_Inste_Restart", "Stage_Restart"}));
  EXPECT_EQ(events[2], V{"Stage_Restart"});
  auto offer = h.Events("Watch_Inste_Restart");
  ASSERT_EQ(offer.size(), 1u);
  // The parameter is the text "false", not a JSON boolean.
  EXPECT_EQ(GameContext::Params(offer[0])["CanWatch"], "false") << "no ad SDK in this fixture";
}

}  // namespace
}  // namespace wob
