/*
 * Steps an engine through a scene fade and checks that the opacity climbs to full, the scene is
 * swapped behind that cover, and the opacity returns to zero. A Ref to an object of the first
 * scene detects the swap: it tests false once that object is gone.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/SceneFader.h"

namespace wob {
namespace {

// Frames of 1/60 s with a 0.5 s interval: 15 frames out, the load, 15 frames in.
TEST(SceneFaderTest, FadesOutLoadsBehindFullCoverThenFadesIn) {
  Engine engine(WOB_FIXTURES "/lifecycle", nullptr);
  engine.SetLogToStderr(false);
  engine.GetTrace().SetCapture(true);
  engine.LoadSceneNow("Two");
  Ref<GameObject> before = engine.Find("A");

  ASSERT_TRUE(engine.Fader().FadeTo("Two", 0.5f));
  EXPECT_FALSE(engine.Fader().FadeTo("Elsewhere", 0.5f)) << "a second request is ignored";

  int loadFrame = -1;
  float lastOpacity = 0;
  for (int frame = 1; frame <= 40; ++frame) {
    engine.RunFrame(1.0f / 60);
    if (loadFrame < 0 && !before) {
      loadFrame = frame;
      EXPECT_NEAR(engine.Fader().Opacity(), 1.0f, 1e-4) << "the load happens behind full cover";
    } else if (loadFrame < 0) {
      EXPECT_GE(engine.Fader().Opacity(), lastOpacity) << "fading out at frame " << frame;
    }
    lastOpacity = engine.Fader().Opacity();
  }
  EXPECT_EQ(loadFrame, 15);
  EXPECT_FALSE(engine.Fader().Busy());
  EXPECT_EQ(engine.Fader().Opacity(), 0.0f);
  int loads = 0;
  // LoadSceneNow above accounts for one record and the accepted fade for the other, so a third
  // would come from the refused request.
  for (const auto& r : engine.GetTrace().Captured()) loads += r["kind"] == "scene";
  EXPECT_EQ(loads, 2) << "the ignored request loaded nothing";
  // Free again: a new request is taken.
  EXPECT_TRUE(engine.Fader().FadeTo("Two", 0.5f));
}

}  // namespace
}  // namespace wob
