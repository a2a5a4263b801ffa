/*
 * Pins down the order in which the engine calls component hooks, using scenes whose Recorder
 * components write to a shared journal. Each test loads a scene, runs frames of 1/60 s and
 * compares the journal, or the references it holds, with what should have happened. Steps are 0.02
 * s long, so the first frame after a load runs none and the second runs one; several tests rely on
 * this and run a frame before they script a step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Recorder.h"

namespace wob {
namespace {

using test::Recorder;

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() : engine(WOB_FIXTURES "/lifecycle", nullptr) {
    engine.SetLogToStderr(false);
    Recorder::Journal().clear();
  }
  std::vector<std::string>& journal() { return Recorder::Journal(); }
  // Gives the position of the first matching entry, or SIZE_MAX when there is none. An absent
  // entry thus sorts after every present one in the order checks.
  size_t IndexOf(const std::string& entry) {
    auto it = std::find(journal().begin(), journal().end(), entry);
    return it == journal().end() ? SIZE_MAX : static_cast<size_t>(it - journal().begin());
  }
  static constexpr float kFrame = 1.0f / 60;
  Engine engine;
};

TEST_F(LifecycleTest, SceneLoadCreatesEverythingBeforeAnythingStarts) {
  engine.LoadSceneNow("Two");
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:OnCreate", "A1:OnCreate", "B:OnCreate",
                                                 "A:OnEnable", "A1:OnEnable", "B:OnEnable"}));
  journal().clear();
  // The first frame runs no step yet (1/60 s < 0.02 s): starts, then frame hooks.
  engine.RunFrame(kFrame);
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:OnStart", "A1:OnStart", "B:OnStart",
                                                 "A:OnFrame", "A1:OnFrame", "B:OnFrame"}));
  journal().clear();
  // Two frames make 0.033 s, enough for one 0.02 s step, which runs before the frame hooks. No
  // OnStart comes again.
  engine.RunFrame(kFrame);
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:OnStep", "A1:OnStep", "B:OnStep", "A:OnFrame",
                                                 "A1:OnFrame", "B:OnFrame"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
  engine.LoadSceneNow("Two");
  for (int i = 0; i < 60; ++i) engine.RunFrame(kFrame);
  // One second of frames is fifty steps of 0.02 s.
  EXPECT_EQ(engine.GetTime().StepCount(), 50);
  EXPECT_EQ(engine.Find("B")->GetComponent<Recorder>()->steps, 50);
  // A stall is not paid back with a burst of steps.
  engine.RunFrame(1.0f);
  EXPECT_EQ(engine.GetTime().StepCount(), 50 + Engine::kMaxStepsPerFrame);
}

TEST_F(LifecycleTest, DestroyIsSilentAtOnceAndFreedAtFrameEnd) {
  engine.LoadSceneNow("Two");
  engine.RunFrame(kFrame);
  GameObject* a = engine.Find("A");
  // Ref turns false once its object is freed, while the plain pointer a would dangle; so the
  // checks after the frame use the refs.
  Ref<GameObject> ref = a;
  Ref<Recorder> child = engine.Find("A1")->GetComponent<Recorder>();
  // Set after the first frame, which ran no step, so the script fires in the next one. Disabling
  // goes parent first, and the final OnDestroy goes child first at the end of the frame.
  a->GetComponent<Recorder>()->onStep = "destroy-self";
  journal().clear();
  engine.RunFrame(kFrame);
  // A destroyed its tree during its own step: the child's step and both frames are skipped.
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"A:OnStep", "A:OnDisable", "A1:OnDisable", "B:OnStep",
                                      "B:OnFrame", "A1:OnDestroy", "A:OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(child);
  EXPECT_EQ(engine.Find("A"), nullptr);
}

TEST_F(LifecycleTest, LaterActivationCreatesThenStartsBeforeNextStep) {
  engine.LoadSceneNow("Two");
  EXPECT_EQ(IndexOf("S:OnCreate"), SIZE_MAX);
  EXPECT_EQ(engine.Find("Sleeper"), nullptr) << "inactive objects are not found by name";
  // A lookup by path does reach inactive objects, which the activate script in Recorder depends
  // on.
  ASSERT_NE(engine.FindPath("Sleeper"), nullptr);
  engine.RunFrame(kFrame);
  engine.Find("B")->GetComponent<Recorder>()->onStep = "activate:Sleeper";
  journal().clear();
  engine.RunFrame(kFrame);
  // Woken during B's step: created and enabled at once, started before its first frame.
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:OnStep", "A1:OnStep", "B:OnStep", "S:OnCreate",
                                                 "S:OnEnable", "S:OnStart", "A:OnFrame",
                                                 "A1:OnFrame", "B:OnFrame", "S:OnFrame"}));
}

TEST_F(LifecycleTest, InstantiatedPrefabCreatesAtOnceAndStartsBeforeNextStep) {
  engine.LoadSceneNow("Two");
  engine.RunFrame(kFrame);
  // After two frames one step has run; the third reaches 0.05 s and runs the second step, in which
  // A spawns the prefab.
  engine.RunFrame(kFrame);
  engine.Find("A")->GetComponent<Recorder>()->onStep = "spawn:Spark";
  journal().clear();
  engine.RunFrame(kFrame);
  size_t created = IndexOf("Spark:OnCreate");
  EXPECT_LT(IndexOf("A:OnStep"), created);
  // Creation happens inside A's own step, before A1 gets its turn. If Spark were never created,
  // its index would be SIZE_MAX and this check would fail.
  EXPECT_LT(created, IndexOf("A1:OnStep"));
  EXPECT_LT(IndexOf("Spark:OnStart"), IndexOf("Spark:OnFrame"));
  EXPECT_EQ(IndexOf("Spark:OnStep"), SIZE_MAX) << "no step before its start";
  journal().clear();
  engine.RunFrame(kFrame);
  EXPECT_NE(IndexOf("Spark:OnStep"), SIZE_MAX);
}

TEST_F(LifecycleTest, DeactivationSilencesAndReactivationDoesNotRecreate) {
  engine.LoadSceneNow("Two");
  engine.RunFrame(kFrame);
  GameObject* a = engine.Find("A");
  a->SetActive(false);
  EXPECT_FALSE(engine.FindPath("A/A1")->ActiveInHierarchy());
  journal().clear();
  engine.RunFrame(kFrame);
  // This frame is the second and runs a step, so the silence of A1 comes from its inactive parent
  // and not from a lack of steps.
  EXPECT_EQ(IndexOf("A1:OnStep"), SIZE_MAX);
  a->SetActive(true);
  EXPECT_EQ(IndexOf("A:OnCreate"), SIZE_MAX);
  // OnEnable is in the journal with no frame run in between: SetActive calls it directly.
  EXPECT_NE(IndexOf("A:OnEnable"), SIZE_MAX);
}

TEST_F(LifecycleTest, KeptObjectsSurviveLoadsAndComeAfterSceneObjects) {
  engine.LoadSceneNow("Two");
  GameObject* b = engine.Find("B");
  engine.KeepAcrossLoads(*b);
  Ref<GameObject> kept = b;
  Ref<GameObject> lost = engine.Find("A");
  // Loading the same scene again replaces its objects, so a second B now stands beside the kept
  // one.
  engine.LoadSceneNow("Two");
  EXPECT_TRUE(kept);
  EXPECT_FALSE(lost);
  // Scene order: the fresh scene's own B comes first, the kept one after it.
  EXPECT_NE(engine.Find("B"), kept.get());
  EXPECT_EQ(engine.KeptRoots().size(), 1u);
}

TEST_F(LifecycleTest, DelayedCallsRunOnTimeAndDieWithTheirComponent) {
  engine.LoadSceneNow("Two");
  engine.Find("A")->GetComponent<Recorder>()->Invoke("Ping", 0.1f);
  engine.Find("B")->GetComponent<Recorder>()->Invoke("Ping", 0.1f);
  // B's call is already pending here; destroying B must drop it.
  engine.Destroy(*engine.Find("B"));
  journal().clear();
  for (int i = 0; i < 5; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(IndexOf("A:Ping"), SIZE_MAX) << "too early after 5 frames";
  // Five frames make 0.083 s; the sixth reaches 6/60 = 0.1 s and the call is due.
  engine.RunFrame(kFrame);
  EXPECT_NE(IndexOf("A:Ping"), SIZE_MAX);
  EXPECT_EQ(IndexOf("B:Ping"), SIZE_MAX);
}

TEST_F(LifecycleTest, RequestedLoadHappensAtFrameEnd) {
  engine.LoadSceneNow("Two");
  engine.RunFrame(kFrame);
  Ref<GameObject> old = engine.Find("A");
  engine.LoadScene("Two");
  // LoadScene just files the request, so the old objects stay alive until the next frame ends,
  // unlike with LoadSceneNow.
  EXPECT_TRUE(old);
  engine.RunFrame(kFrame);
  EXPECT_FALSE(old);
  EXPECT_NE(engine.Find("A"), nullptr);
  EXPECT_EQ(engine.ActiveSceneName(), "Two");
}

}  // namespace
}  // namespace wob
