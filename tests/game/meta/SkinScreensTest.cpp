/*
 * Checks the skin screens, the controls around them and the animated figures on display, in
 * freshly loaded "Screens" scenes. Levels and dot states go into the store before the load,
 * because objects decide at start whether to exist. Opening or closing a panel switches objects
 * and pauses at once, while the scale follows over later frames, so tests check the switches first
 * and the scale after 31 frames. Groups of objects are compared as strings of 0 and 1, so one
 * failure message shows the whole set.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/GameContext.h"
#include "game/meta/OutSkinButton.h"
#include "game/meta/SkinButtonController.h"
#include "game/meta/SkinCanvasController.h"
#include "game/meta/SkinDesButton.h"
#include "game/meta/SkinPlayerController.h"
#include "game/meta/SkinTogeController.h"
#include "game/player/PlayerController.h"
#include "platform/Animator.h"

namespace wob {
namespace {

using test::GameContext;

// The screens fixture at a stored level, started.
struct Screens {
  GameContext h;
  explicit Screens(int level = 1, int isPochi = -1) {
    // Both values are written before the load because the scene's objects act on them as they
    // start. The defaults leave their keys unwritten, so Screens() adds nothing to the store; an
    // isPochi of 0 is still written.
    if (level != 1) h.store().SetInt("TextLevel", level);
    if (isPochi >= 0) h.store().SetInt("isPochi", isPochi);
    h.Load("Screens");
    h.Frames(1);
  }
  SkinCanvasController& sc() { return h.Get<SkinCanvasController>("SkinCanvasController"); }
  bool Active(const std::string& path) { return h.Object(path).ActiveSelf(); }
  bool Exists(const std::string& name) { return h.engine().Find(name) != nullptr; }
  // "1" per active object, for the entries skin0..skin9 or the displays skin1x..skin9x.
  std::string Entries() {
    std::string s;
    for (int n = 0; n < 10; ++n) s += Active("Studio/skin" + std::to_string(n)) ? '1' : '0';
    return s;
  }
  std::string Displays() {
    std::string s;
    // Numbering starts at 1 here, so display n sits at index n - 1: skin7x alone gives
    // "000000100".
    for (int n = 1; n < 10; ++n) s += Active("Studio/skin" + std::to_string(n) + "x") ? '1' : '0';
    return s;
  }
  std::string Paused() {
    return std::to_string(h.Get<PlayerController>("FigA").isPause) +
           std::to_string(h.Get<PlayerController>("FigB").isPause);
  }
  Vec3 Scale(const std::string& path) { return h.Object(path).transform().LocalScale(); }
};

const std::string kSkins = "Canvas/SkinCanvasController/Skins";
const std::string kGetSkin = "Canvas/SkinCanvasController/GetSkin";

TEST(SkinScreens, StartClosedAtScaleZeroWithEverythingHidden) {
  Screens s;
  // Both sizes were taken before the panels shrank to zero; opening grows the panels back to them,
  // 1 and 0.5.
  EXPECT_EQ(s.sc().iniSca, Vec3::One());
  EXPECT_EQ(s.sc().GetiniSca, Vec3::One() * 0.5f);
  EXPECT_EQ(s.Scale(kSkins), Vec3::Zero());
  EXPECT_EQ(s.Scale(kGetSkin), Vec3::Zero());
  EXPECT_TRUE(s.Active(kSkins));
  EXPECT_EQ(s.Entries(), "0000000000");
  EXPECT_EQ(s.Displays(), "000000000");
  EXPECT_FALSE(s.Active("SkinPlayers"));
}

TEST(SkinScreens, TheSkinScreenPausesTheFiguresUntilItCloses) {
  Screens s;
  s.sc().PopSkin();
  EXPECT_EQ(s.h.Events("Open_Skin").size(), 1u);
  EXPECT_EQ(s.Paused(), "11");
  EXPECT_EQ(s.Entries(), "1111111111");
  EXPECT_TRUE(s.Active("SkinPlayers"));
  s.h.Frames(31);
  EXPECT_EQ(s.Scale(kSkins), Vec3::One());
  s.sc().CloseSkin();
  EXPECT_EQ(s.Paused(), "00");
  EXPECT_EQ(s.Entries(), "0000000000");
  EXPECT_FALSE(s.Active("SkinPlayers"));
  s.h.Frames(31);
  EXPECT_EQ(s.Scale(kSkins), Vec3::Zero());
  // Closing a closed screen changes nothing.
  s.sc().CloseSkin();
  s.h.Frames(31);
  EXPECT_EQ(s.Scale(kSkins), Vec3::Zero());
}

TEST(SkinScreens, TheGetSkinPanelShowsTheOfferedDisplayAlone) {
  // Runs one number past each end of 1 to 9, so 0 and 10 take the path where no display is chosen.
  for (int i = 0; i <= 10; ++i) {
    SCOPED_TRACE(i);
    Screens s;
    // Displays as a skin screen left them, and entries 1 and 2 shown.
    s.h.Object("Studio/skin1").SetActive(true);
    s.h.Object("Studio/skin2").SetActive(true);
    s.h.Object("Studio/skin7x").SetActive(true);
    s.sc().PopGetSkin(i);
    EXPECT_TRUE(s.Active("SkinPlayers"));
    // For i = 4 this becomes "000100000", with skin7x switched off; for 0 or 10 it becomes
    // "000000100", as skin7x stays on.
    std::string expected(9, '0');
    if (i >= 1 && i <= 9) {
      expected[i - 1] = '1';
      EXPECT_EQ(s.Entries(), "0000000000");
    } else {
      // Any other number opens the panel on the displays as they were.
      expected[6] = '1';
      EXPECT_EQ(s.Entries(), "0110000000");
    }
    EXPECT_EQ(s.Displays(), expected);
    // The panel itself pauses nobody: the milestone offer pauses its own figure.
    EXPECT_EQ(s.Paused(), "00");
    s.h.Frames(31);
    EXPECT_EQ(s.Scale(kGetSkin), Vec3::One() * 0.5f);
  }
}

TEST(SkinScreens, ClosingTheGetSkinPanelUnpausesWhatTheSkinScreenPaused) {
  Screens s;
  s.sc().PopSkin();
  // The offer opens over a skin screen that is still open, so the pause checked below comes from
  // PopSkin, and CloseGetSkin lifts it though CloseSkin isn't called.
  s.sc().PopGetSkin(4);
  EXPECT_EQ(s.Paused(), "11");
  s.sc().CloseGetSkin();
  EXPECT_EQ(s.Paused(), "00");
  // Entries 3 to 9 of the skin screen are left as they are.
  EXPECT_EQ(s.Entries(), "0001111111");
  EXPECT_EQ(s.Displays(), "000000000");
  EXPECT_FALSE(s.Active("SkinPlayers"));
  s.h.Frames(31);
  EXPECT_EQ(s.Scale(kGetSkin), Vec3::Zero());
}

TEST(SkinButton, IsAbsentUpToLevelSixAndItsDotFollowsTheStoredState) {
  // In these rows the button exists from level 7. At levels 20, 25, 30, 35, 60 and 100 a stored 1
  // is put back to 0 and the dot returns, while 19 and 101 keep the 1 and show no dot.
  struct Case {
    int level, isPochi;
    bool button, dot;
    int storedAfter;
  } cases[] = {
      {1, 0, false, true, 0}, {6, 0, false, true, 0},  {7, 0, true, true, 0},
      {7, 1, true, false, 1}, {19, 1, true, false, 1}, {20, 1, true, true, 0},
      {25, 1, true, true, 0}, {30, 1, true, true, 0},  {35, 1, true, true, 0},
      {60, 1, true, true, 0}, {100, 1, true, true, 0}, {101, 1, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Screens s(c.level, c.isPochi);
    EXPECT_EQ(s.Exists("SkinButton"), c.button);
    // Without the button the dot column isn't checked, so its value in the rows for levels 1 and 6
    // has no effect.
    if (c.button) {
      EXPECT_EQ(s.Exists("Dot"), c.dot);
    }
    EXPECT_EQ(s.h.store().GetInt("isPochi"), c.storedAfter);
  }
}

TEST(SkinButton, TheFirstPressWithTheDotShowingIsLoggedOncePerInstall) {
  Screens s(7);
  s.h.Get<SkinButtonController>("SkinButton").Pushpochi();
  s.h.Frames(1);
  EXPECT_FALSE(s.Exists("Dot"));
  EXPECT_EQ(s.h.Events("Initial_Open_Skin").size(), 1u);
  EXPECT_EQ(s.h.store().GetInt("isPochi"), 1);
  // isPochi is cleared again at some levels, so it can't mark the event as logged for good; this
  // separate key is set by the same press.
  EXPECT_EQ(s.h.store().GetInt("RealisPochi"), 1);
  s.h.Get<SkinButtonController>("SkinButton").Pushpochi();
  // Level 20 shows the dot again, even after a press there; the event stays logged once.
  for (int launch = 0; launch < 2; ++launch) {
    s.h.Relaunch();
    s.h.store().SetInt("TextLevel", 20);
    s.h.Load("Screens");
    s.h.Frames(1);
    EXPECT_TRUE(s.Exists("Dot"));
    s.h.Get<SkinButtonController>("SkinButton").Pushpochi();
    EXPECT_EQ(s.h.store().GetInt("isPochi"), 1);
    // The event list starts afresh after a relaunch, so an empty list shows that the press in this
    // launch logged nothing.
    EXPECT_TRUE(s.h.Events("Initial_Open_Skin").empty());
  }
}

TEST(SkinControls, AControlForAnOwnedSkinGoesAtStartOrWhenChecked) {
  Screens s;
  EXPECT_TRUE(s.Exists("SkinDes3"));
  // Owning skin 4 must not remove the control for skin 3, which goes only once GetSkin3 is set.
  s.h.store().SetInt("GetSkin4", 1);
  s.h.Get<SkinDesButton>("SkinDes3").CheckDesthis();
  s.h.Frames(1);
  EXPECT_TRUE(s.Exists("SkinDes3"));
  s.h.store().SetInt("GetSkin3", 1);
  s.h.Get<SkinDesButton>("SkinDes3").CheckDesthis();
  EXPECT_FALSE(s.Exists("SkinDes3"));

  Screens owned;
  owned.h.store().SetInt("GetSkin3", 1);
  // The constructor has already loaded the scene with skin 3 not owned; loading again with the key
  // set makes the control find it at start.
  owned.h.Load("Screens");
  owned.h.Frames(1);
  EXPECT_FALSE(owned.Exists("SkinDes3"));
}

TEST(SkinControls, LevelGatesKeepAnObjectBelowOrFromTheirLevel) {
  struct Case {
    int level;
    bool below, from;
  } cases[] = {{1, true, false}, {9, true, false}, {10, false, true}, {11, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Screens s(c.level);
    EXPECT_EQ(s.Exists("Below10"), c.below);
    EXPECT_EQ(s.Exists("From10"), c.from);
    EXPECT_TRUE(s.Exists("Always"));
  }
}

TEST(SkinControls, TheShrinkingControlIsThereFromLevelSixAndShrinksAway) {
  EXPECT_FALSE(Screens(5).Exists("OutSkin"));
  Screens s(6);
  ASSERT_TRUE(s.Exists("OutSkin"));
  EXPECT_FALSE(s.Exists("SkinButton"));
  s.h.Get<OutSkinButton>("OutSkin").OutSkin();
  s.h.Frames(31);
  EXPECT_FALSE(s.Active("Canvas/OutSkin/Control"));
  EXPECT_EQ(s.Scale("Canvas/OutSkin/Control"), Vec3::Zero());
}

TEST(SkinDisplays, AFigureTurnsADegreeAStepInItsActionPose) {
  Screens s;
  GameObject& fig = s.h.Object("Studio/skin5");
  fig.SetActive(true);
  s.h.Steps(1);
  auto& spc = *fig.GetComponent<SkinPlayerController>();
  EXPECT_EQ(spc.isAnim, 1);
  EXPECT_EQ(spc.animCon.get(), fig.GetComponent<Animator>());
  EXPECT_TRUE(fig.GetComponent<Animator>()->GetBool("isAction"));
  // The flag plays the action pose: the arm goes up over the pose's blend time and stays.
  Transform& arm = s.h.Object("Studio/skin5/armR").transform();
  s.h.Steps(10);
  EXPECT_GT(Quat::Angle(arm.LocalRotation(), Quat::Identity()), 10);
  // 1 + 10 + 79 steps make 90, so at one degree a step the figure has turned 90 degrees, the first
  // step included.
  s.h.Steps(79);
  EXPECT_NEAR(fig.transform().LocalEulerAngles().y, 90, 1e-2);
  EXPECT_NEAR(Quat::Angle(arm.LocalRotation(), Quat::Euler(0, 0, 90)), 0, 0.1);
}

TEST(SkinDisplays, TheSpikeSwellsAndShrinksWithoutRest) {
  Screens s;
  GameObject& spike = s.h.Object("Studio/skin4/Spike");
  // Read before the figure is switched on, so i below counts steps from the activation.
  int s0 = s.h.Step();
  s.h.Object("Studio/skin4").SetActive(true);
  auto& st = *s.h.Object("Studio/skin4").GetComponent<SkinTogeController>();
  // Its start draws the spike in to a tenth; then 94 steps up, 91 down, and again.
  int stepsAtFull[2] = {0, 0}, stepsAtLeast[2] = {0, 0};
  int full = 0, least = 0;
  while (s.h.Step() - s0 < 2 * (94 + 91)) {
    s.h.Steps(1);
    int i = s.h.Step() - s0;
    float x = spike.transform().LocalScale().x;
    EXPECT_GE(x, 0.2f - 1e-6f);
    EXPECT_LE(x, 2 + 1e-6f);
    // The exact comparison works only if the scale lands on its limits without overshoot. The
    // first two hits of each limit are kept: steps 94 and 279 for full size, 185 and 370 for the
    // smallest.
    if (x == 2.0f && full < 2) stepsAtFull[full++] = i;
    if (x == 0.2f && least < 2 && i > 0) stepsAtLeast[least++] = i;
  }
  EXPECT_FLOAT_EQ(st.iniSca, 2);
  EXPECT_EQ(stepsAtFull[0], 94);
  EXPECT_EQ(stepsAtLeast[0], 94 + 91);
  EXPECT_EQ(stepsAtFull[1], 94 + 91 + 94);
  EXPECT_EQ(stepsAtLeast[1], 2 * (94 + 91));
}

}  // namespace
}  // namespace wob
