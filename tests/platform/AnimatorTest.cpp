/*
 * Plays one animator pose through whole engine frames, then reads and writes poses as JSON without
 * playing them. Posed builds the engine, figure, arm and animator and runs one frame, so the arm's
 * rest rotation is taken before a test sets the parameter. The tests then alternate SetBool and
 * Run and judge the arm by its angle from rest: 0 is rest, 90 the full pose.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Animator.h"
#include "platform/Engine.h"

namespace wob {
namespace {

constexpr float kFrame = 1.0f / 60;

// A figure with one arm that a pose raises by 90 degrees about z while "isAction" is set.
struct Posed {
  // Members initialise in declaration order: the engine must come first, since the references
  // below point at objects it creates.
  Engine engine{WOB_FIXTURES "/lifecycle", nullptr};
  GameObject& figure = engine.CreateObject("Figure");
  GameObject& arm = engine.CreateObject("arm", &figure);
  Animator& animator = figure.AddComponent<Animator>();

  explicit Posed(float blend) {
    arm.transform().SetLocalEulerAngles({0, 0, 10});
    animator.holdPose = false;
    // The target is absolute, not added to the rest: from 10 to 100 degrees is the 90 degree turn.
    animator.poses.push_back({"isAction", blend, {&arm}, {Quat::Euler(0, 0, 100)}});
    engine.RunFrame(kFrame);  // starts: the arm's rest rotation is recorded
  }
  float Angle() { return Quat::Angle(arm.transform().LocalRotation(), Quat::Euler(0, 0, 10)); }
  void Run(float seconds) {
    // Rounds to the nearest frame, so a quotient just under a whole number loses none: 0.25 s runs
    // 15 frames.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.RunFrame(kFrame);
  }
};

TEST(AnimatorPose, BlendsInOverItsTimeHoldsAndBlendsBackOut) {
  Posed p(0.5f);
  p.Run(1);
  EXPECT_NEAR(p.Angle(), 0, 0.1f) << "a parameter never set leaves the limbs at rest";
  p.animator.SetBool("isAction", true);
  p.Run(0.25f);
  EXPECT_GT(p.Angle(), 20);
  EXPECT_LT(p.Angle(), 70);
  // A frame is worth about 0.033 of a 0.5 s blend, so the tolerance forgives one frame either way.
  EXPECT_NEAR(p.animator.Weight(0), 0.5f, 0.04f);
  p.Run(0.3f);
  EXPECT_NEAR(p.Angle(), 90, 0.1f);
  // Held: a limb turned by something else stays turned, the pose is not rewritten.
  p.arm.transform().SetLocalEulerAngles({0, 0, 40});
  p.Run(0.5f);
  // Turned to 40 with rest at 10, so 30 remains; a pose rewritten each frame would give 90.
  EXPECT_NEAR(p.Angle(), 30, 0.1f);
  p.animator.SetBool("isAction", false);
  p.Run(0.6f);
  EXPECT_NEAR(p.Angle(), 0, 0.1f);
  // Compared exactly: the weight has to land on zero, not merely come close.
  EXPECT_EQ(p.animator.Weight(0), 0);
}

TEST(AnimatorPose, NoBlendTimeSnapsAtTheNextFrame) {
  Posed p(0);
  p.animator.SetBool("isAction", true);
  p.engine.RunFrame(kFrame);
  EXPECT_NEAR(p.Angle(), 90, 0.1f);
}

// Read from scene data: limbs are paths below the animator's object, rotations Euler degrees.
TEST(AnimatorPose, ReadsFromDataAndRefusesWhatItCannotPlay) {
  Engine engine(WOB_FIXTURES "/lifecycle", nullptr);
  GameObject& arm = engine.CreateObject("arm");
  PathResolver resolve = [&](const std::string& path) -> GameObject* {
    if (path != "arm") throw FieldError("no object '" + path + "'");
    return &arm;
  };
  AnimatorPose pose;
  FieldTraits<AnimatorPose>::Read(pose,
                                  nlohmann::json::parse(R"({"parameter": "isAction", "blend": 0.3,
                                      "limbs": {"arm": [0, 0, 90]}})"),
                                  resolve);
  EXPECT_EQ(pose.parameter, "isAction");
  EXPECT_FLOAT_EQ(pose.blend, 0.3f);
  ASSERT_EQ(pose.limbs.size(), 1u);
  EXPECT_EQ(pose.limbs[0].get(), &arm);
  EXPECT_NEAR(Quat::Angle(pose.rotations[0], Quat::Euler(0, 0, 90)), 0, 0.1f);
  nlohmann::json back = FieldTraits<AnimatorPose>::Write(pose);
  EXPECT_EQ(back["limbs"]["arm"][2], 90);

  struct Bad {
    const char* json;
    const char* message;
  };
  // Each entry breaks one rule, and its message need only be part of the error's text. The 'leg'
  // text comes from the resolver above.
  for (Bad b : {Bad{R"({"blend": 0.3, "limbs": {}})", "needs the parameter"},
                Bad{R"({"parameter": "a", "blend": -1})", "never negative"},
                Bad{R"({"parameter": "a", "speed": 2})", "unknown pose key 'speed'"},
                Bad{R"({"parameter": "a", "limbs": ["arm"]})", "{path: rotation}"},
                Bad{R"({"parameter": "a", "limbs": {"leg": [0, 0, 1]}})", "no object 'leg'"},
                Bad{R"({"parameter": "a", "limbs": {"arm": [0, 1]}})", "Euler degrees"},
                Bad{R"(["isAction"])", "expected a pose object"}}) {
    SCOPED_TRACE(b.json);
    try {
      FieldTraits<AnimatorPose>::Read(pose, nlohmann::json::parse(b.json), resolve);
      ADD_FAILURE() << "accepted";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace wob
