/*
 * Runs an engine through normal and held frames and checks what stands still meanwhile, then
 * checks that delayed button actions follow an object's on and off switching. A Recorder component
 * writes its hooks to a static journal, and the tests count entries there. Time moves in frames of
 * 1/60 s, so frame counts stand for delays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Recorder.h"
#include "platform/Tweens.h"
#include "platform/ui/ActionsOnEnable.h"

namespace wob {
namespace {

using test::Recorder;

class HeldFrameTest : public ::testing::Test {
 protected:
  HeldFrameTest() : engine(WOB_DATA_DIR, nullptr) {
    engine.SetLogToStderr(false);
    // The journal is static and outlives each engine, so entries of an earlier test would spoil
    // the counts.
    Recorder::Journal().clear();
  }
  int Count(const std::string& entry) {
    auto& j = Recorder::Journal();
    return static_cast<int>(std::count(j.begin(), j.end(), entry));
  }
  Engine engine;
};

TEST_F(HeldFrameTest, OnlyTheRealClockAndItsCallsRunWhileHeld) {
  GameObject& o = engine.CreateObject("o");
  auto& rec = o.AddComponent<Recorder>();
  rec.label = "r";
  engine.GetTweens().Scale(o.transform(), Vec3::One() * 3, 1);
  std::vector<std::string> calls;
  engine.Invoke(o, 0.5f, [&] { calls.push_back("game"); });
  engine.InvokeRealtime(o, 0.5f, [&] { calls.push_back("real"); });
  engine.RunFrame(1.0f / 60);
  int steps = engine.GetTime().StepCount();
  int onSteps = rec.steps;
  Vec3 scale = o.transform().LocalScale();
  for (int f = 0; f < 60; ++f) engine.RunHeldFrame(1.0f / 60);
  EXPECT_EQ(engine.GetTime().StepCount(), steps);
  EXPECT_EQ(rec.steps, onSteps);
  EXPECT_EQ(Count("r:OnFrame"), 1);
  EXPECT_EQ(o.transform().LocalScale(), scale);
  EXPECT_EQ(calls, std::vector<std::string>{"real"});
  // Sixty held frames add one second to the real clock and nothing to the game clock.
  EXPECT_NEAR(engine.GetTime().RealNow() - engine.GetTime().Now(), 1.0, 1e-6);
  // The game goes on where it stopped: its call is still half a second away.
  for (int f = 0; f < 28; ++f) engine.RunFrame(1.0f / 60);
  EXPECT_EQ(calls.size(), 1u);
  // One frame before the hold plus 28 after make 29/60 = 0.483 s; two more pass 0.5 s without
  // resting on rounding at exactly 30/60.
  for (int f = 0; f < 2; ++f) engine.RunFrame(1.0f / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"real", "game"}));
}

TEST_F(HeldFrameTest, WiredOperationsRunADelayAfterTheObjectComesOn) {
  GameObject& o = engine.CreateObject("o");
  // Switched off first, so that the label, delay and actions are set before the object comes on
  // and arms the delay.
  o.SetActive(false);
  auto& rec = o.AddComponent<Recorder>();
  rec.label = "r";
  auto& on = o.AddComponent<ActionsOnEnable>();
  on.delay = 0.5f;
  ButtonAction ping;
  ping.target = &o;
  ping.component = "Recorder";
  ping.op = "Ping";
  on.actions = {ping};
  auto run = [&](int frames) {
    for (int f = 0; f < frames; ++f) engine.RunFrame(1.0f / 60);
  };
  o.SetActive(true);
  run(29);
  EXPECT_EQ(Count("r:Ping"), 0);
  run(2);
  EXPECT_EQ(Count("r:Ping"), 1);
  // Going off before the delay cancels; coming on again arms it afresh.
  o.SetActive(false);
  o.SetActive(true);
  run(10);
  o.SetActive(false);
  run(40);
  EXPECT_EQ(Count("r:Ping"), 1);
  o.SetActive(true);
  run(31);
  EXPECT_EQ(Count("r:Ping"), 2);
}

}  // namespace
}  // namespace wob
