/*
 * Checks the small widgets of the "Screens" scene: the restart control, the level label, the
 * fading and pulsing elements and the offline notice. Each test loads the scene, moves time on by
 * frames or steps, and reads the resulting scale, text, colour or active state. Where a widget
 * should leave something alone, the test checks that the value hasn't moved.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/GameContext.h"
#include "game/meta/NetworkCheck.h"
#include "game/meta/RestartUI.h"
#include "platform/Tweens.h"
#include "platform/ui/Text.h"

namespace wob {
namespace {

using test::GameContext;

TEST(Widgets, TheRestartControlPopsInOncePerLoad) {
  GameContext h;
  h.Load("Screens");
  h.Frames(1);
  Transform& button = h.Object("Restart").transform();
  EXPECT_EQ(button.LocalScale(), Vec3::Zero());
  auto& ui = h.Get<RestartUI>("RestartUI");
  ui.RestartDisp();
  h.Frames(31);
  EXPECT_EQ(button.LocalScale(), Vec3::One() * 1.5f);
  // A second call starts nothing: the control stays where a test put it.
  button.SetLocalScale(Vec3::One());
  ui.RestartDisp();
  h.Frames(31);
  EXPECT_EQ(button.LocalScale(), Vec3::One());
  h.Load("Screens");
  h.Frames(1);
  // A new load starts the flag at 0 and puts the control back to scale zero, ready to pop in
  // again. Both objects are looked up anew because button refers to the earlier load.
  EXPECT_EQ(h.Get<RestartUI>("RestartUI").isStart, 0);
  EXPECT_EQ(h.Object("Restart").transform().LocalScale(), Vec3::Zero());
}

TEST(Widgets, TheLevelLabelReadsTheStoredLevel) {
  for (int level : {0, 1, 12, 100}) {
    SCOPED_TRACE(level);
    GameContext h;
    // 0 stands for a store with no level written, which the label shows as level 1.
    if (level) h.store().SetInt("TextLevel", level);
    h.Load("Screens");
    h.Frames(1);
    EXPECT_EQ(h.Get<Text>("LevelText").text, "LEVEL" + std::to_string(level ? level : 1));
  }
}

TEST(Widgets, AttentionAnimationsTouchOnlyWhatTheirTypeSays) {
  GameContext h;
  h.Load("Screens");
  float lowest = 1, biggest = 0;
  for (int f = 0; f < 96; ++f) {
    h.Frames(1);
    lowest = std::min(lowest, h.Get<Text>("FadeText").color.a);
    biggest = std::max(biggest, h.Object("PulseButton").transform().LocalScale().x);
  }
  // The fade reaches 0 at 0.8 s and is back at 1.6 s; the pulse grows to 1.15 times.
  EXPECT_LT(lowest, 0.01f);
  EXPECT_GT(h.Get<Text>("FadeText").color.a, 0.99f);
  // The button rests at scale 2, so its peak is 2 x 1.15 = 2.3.
  EXPECT_NEAR(biggest, 2 * 1.15f, 0.01f);
  EXPECT_EQ(h.Object("Still").transform().LocalScale(), Vec3::One() * 2.0f);
  EXPECT_EQ(h.Get<Text>("StillText").color.a, 1.0f);
  EXPECT_EQ(h.Get<Text>("PulseButton").color.a, 1.0f);
}

TEST(Widgets, TheOfflineNoticeFollowsTheConnectionEveryTwentySteps) {
  GameContext h;
  h.engine().SetInternetReachable(false);
  h.Load("Screens");
  GameObject& notice = h.Object("Canvas/NetworkCheck/Notice");
  // Although the connection is already down at load, the notice waits for the check at step 20.
  h.Steps(19);
  EXPECT_FALSE(notice.ActiveSelf());
  h.Steps(1);
  EXPECT_TRUE(notice.ActiveSelf());
  EXPECT_EQ(h.Get<NetworkCheck>("NetworkCheck").buffer, 0);
  h.engine().SetInternetReachable(true);
  h.Steps(19);
  EXPECT_TRUE(notice.ActiveSelf());
  h.Steps(1);
  EXPECT_FALSE(notice.ActiveSelf());
}

}  // namespace
}  // namespace wob
