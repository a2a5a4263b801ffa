/*
 * Follows a pointer from the window to the controls it works. In the scene tests a scripted finger
 * feeds ScreenInput, which decides whether a press belongs to a control or goes on to the game and
 * its floating joystick. The layout tests check where elements land on the 1080 x 1920 reference
 * canvas and how that canvas adapts to other window shapes. The last tests hand SDL events to
 * SdlPointer and read back the Input it fills. Canvas positions count from the bottom left, SDL
 * positions from the top left.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "backends/sdl/SdlPointer.h"
#include "platform/Engine.h"
#include "platform/Recorder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenInput.h"

namespace wob {
namespace {

using test::Recorder;

// A finger driven by the test, in canvas units.
struct Finger : InputSource {
  // Stays as set until the test changes it, so the same position is fed again at each sample.
  PointerState state;
  void Sample(Input& input, int) override { input.Feed(state); }
};

// Puts ScreenInput between the scripted finger and the engine. The screen is built from the engine
// and the finger, so it has to be declared after both. The journal is static and shared between
// tests, so it is emptied once the scene has loaded.
class ScreenUiTest : public ::testing::Test {
 protected:
  ScreenUiTest() : engine(WOB_FIXTURES "/render", nullptr), screen(engine, finger) {
    engine.SetLogToStderr(false);
    engine.SetInputSource(&screen);
    engine.LoadSceneNow("RenderStage");
    Recorder::Journal().clear();
  }
  // Sets the finger and runs one frame. A tap therefore takes two calls, one down and one up,
  // since press and release are seen as changes between frames.
  void Frame(bool down, float x, float y) {
    finger.state = {down, x, y};
    engine.RunFrame(1.0f / 60);
  }
  // Counts the runs of the operation wired to the start control, as noted in the journal since it
  // was last cleared.
  int Pings() const {
    return static_cast<int>(
        std::count(Recorder::Journal().begin(), Recorder::Journal().end(), "probe:Ping"));
  }
  Engine engine;
  Finger finger;
  ScreenInput screen;
};

// The start control: 560 x 170 centred at (540, 320) on the reference canvas.
TEST_F(ScreenUiTest, AControlRunsItsWiredOperationOnlyForAPressThatEndsOnIt) {
  // The control spans x 260 to 820 and y 235 to 405. The slide from (300, 250) to (780, 390) stays
  // inside, and the last case at y = 410 misses the top edge by 5 units.
  struct Case {
    const char* what;
    float downX, downY, upX, upY;
    int pings;
  } cases[] = {
      {"tap on the control", 540, 320, 540, 320, 1},
      {"slide within it", 300, 250, 780, 390, 1},
      {"down on it, up elsewhere", 540, 320, 540, 900, 0},
      {"down elsewhere, up on it", 540, 900, 540, 320, 0},
      {"just outside its edge", 540, 410, 540, 410, 0},
  };
  for (const Case& c : cases) {
    Recorder::Journal().clear();
    // Three frames: press, move, release. The release repeats the last position, so where the
    // finger was lifted is not in doubt.
    Frame(true, c.downX, c.downY);
    Frame(true, c.upX, c.upY);
    Frame(false, c.upX, c.upY);
    EXPECT_EQ(Pings(), c.pings) << c.what;
  }
}

TEST_F(ScreenUiTest, InactiveOrNonInteractableControlsIgnoreTaps) {
  GameObject* start = engine.Find("StartButton");
  ASSERT_NE(start, nullptr);
  start->GetComponent<Button>()->interactable = false;
  Frame(true, 540, 320);
  Frame(false, 540, 320);
  EXPECT_EQ(Pings(), 0);
  // Made interactable again so that the second tap is refused for being inactive and for nothing
  // else.
  start->GetComponent<Button>()->interactable = true;
  start->SetActive(false);
  Frame(true, 540, 320);
  Frame(false, 540, 320);
  EXPECT_EQ(Pings(), 0);
  EXPECT_EQ(ScreenInput::ControlAt(engine, 540, 320, {1080, 1920}), nullptr);
}

TEST_F(ScreenUiTest, AControlScaledToNothingCannotBeHit) {
  // A restart control waits at scale zero until it pops in.
  engine.Find("StartButton")->transform().SetLocalScale({0, 0, 0});
  // The probe is the control's centre, where a centred rectangle shrinks to a point. A hit test
  // that counts edges as inside would still find it there.
  EXPECT_EQ(ScreenInput::ControlAt(engine, 540, 320, {1080, 1920}), nullptr);
  engine.Find("StartButton")->transform().SetLocalScale({1, 1, 1});
  EXPECT_NE(ScreenInput::ControlAt(engine, 540, 320, {1080, 1920}), nullptr);
}

// The image's raycastTarget decides only whether the game sees the press; the control runs its
// operation either way. With it on, the press is held back from Input and the joystick stays
// hidden.
TEST_F(ScreenUiTest, AFingerOnAControlWithAFaceStaysWithTheScreen) {
  auto* face = engine.Find("StartButton")->GetComponent<Image>();
  ASSERT_NE(face, nullptr);
  struct Case {
    const char* what;
    bool raycast;
    float x, y;
    bool gameSeesIt;
    int pings;
  } cases[] = {
      {"on the control's face", true, 540, 320, false, 1},
      {"on a control whose image lets taps through", false, 540, 320, true, 1},
      {"beside the control", true, 540, 900, true, 0},
  };
  for (const Case& c : cases) {
    Recorder::Journal().clear();
    face->raycastTarget = c.raycast;
    Frame(true, c.x, c.y);
    // Checked while the finger is still down; the release below then completes the tap and leaves
    // no press for the next case.
    EXPECT_EQ(engine.GetInput().Held(), c.gameSeesIt) << c.what;
    EXPECT_EQ(engine.Find("FJ")->GetComponent<FloatingJoystick>()->Visible(), c.gameSeesIt)
        << c.what;
    Frame(false, c.x, c.y);
    EXPECT_EQ(Pings(), c.pings) << c.what;
  }
}

TEST_F(ScreenUiTest, JoystickAxesFollowTheHandleFromWhereTheFingerWentDown) {
  auto* fj = engine.Find("FJ")->GetComponent<FloatingJoystick>();
  ASSERT_NE(fj, nullptr);
  const float r = fj->handleRange;
  // The axes are the finger's offset divided by handleRange, held to a length of 1. An offset of
  // (r, r) is 1.41 r long, so it is pulled back to 0.707 on each axis, and 3r becomes 1.
  struct Case {
    float dx, dy, h, v;
  } cases[] = {
      {0, 0, 0, 0},           {r / 2, 0, 0.5f, 0},
      {0, -r / 4, 0, -0.25f}, {r, r, 1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f)},
      {3 * r, 0, 1, 0},  // past the rim the handle stays on it
  };
  for (const Case& c : cases) {
    // The first frame down fixes the base, so the move has to come in a later frame. Both in one
    // would put the base under the finger and leave the axes at zero.
    Frame(true, 300, 700);
    EXPECT_TRUE(fj->Visible());
    EXPECT_FLOAT_EQ(fj->BaseX(), 300);
    EXPECT_FLOAT_EQ(fj->BaseY(), 700);
    Frame(true, 300 + c.dx, 700 + c.dy);
    EXPECT_NEAR(fj->Horizontal(), c.h, 1e-5) << c.dx << "," << c.dy;
    EXPECT_NEAR(fj->Vertical(), c.v, 1e-5) << c.dx << "," << c.dy;
    Frame(false, 300 + c.dx, 700 + c.dy);
    EXPECT_FALSE(fj->Visible());
    EXPECT_EQ(fj->Horizontal(), 0);
  }
}

// Checks nested layout against rectangles worked out by hand. The panel covers x 50 to 1030 and y
// 0 to 960 of the canvas: 1080 - 100 = 980 wide, and half of 1920 high.
TEST(RectTransformTest, PlacesElementsByAnchorPivotPositionAndScale) {
  Engine engine(WOB_FIXTURES "/render", nullptr);
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& panel = engine.CreateObject("Panel", &canvas);
  auto& pr = panel.AddComponent<RectTransform>();
  pr.anchorMin = {0, 0};
  pr.anchorMax = {1, 0.5f};
  pr.size = {-100, 0};  // stretched over the lower half, 50 in from each side
  GameObject& item = engine.CreateObject("Item", &panel);
  auto& ir = item.AddComponent<RectTransform>();
  // In the second case the anchor is the panel's top left, (50, 960). Moving by (10, -20) puts the
  // item's top left at (60, 940), and with a height of 100 its lower edge is at 840. In the third
  // the anchor is (1030, 0), and a width of 100 x 2 reaches left to 830.
  struct Case {
    Vec2 anchor, pivot;
    Vec3 position, scale;
    Rect want;
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1}, {490, 430, 100, 100}},
      {{0, 1}, {0, 1}, {10, -20, 0}, {1, 1, 1}, {60, 840, 100, 100}},
      {{1, 0}, {1, 0}, {0, 0, 0}, {2, 0.5f, 1}, {830, 0, 200, 50}},
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0, 0}, {0, 0, 1}, {540, 480, 0, 0}},
  };
  for (const Case& c : cases) {
    // Equal anchors make a single point with nothing to stretch over, so the item keeps its own
    // 100 x 100 size.
    ir.anchorMin = ir.anchorMax = c.anchor;
    ir.pivot = c.pivot;
    item.transform().SetLocalPosition(c.position);
    item.transform().SetLocalScale(c.scale);
    Rect r = ir.CanvasRect();
    EXPECT_NEAR(r.x, c.want.x, 1e-3);
    EXPECT_NEAR(r.y, c.want.y, 1e-3);
    EXPECT_NEAR(r.width, c.want.width, 1e-3);
    EXPECT_NEAR(r.height, c.want.height, 1e-3);
  }
  // A scaled parent scales its children about its own pivot.
  panel.transform().SetLocalScale({0.5f, 0.5f, 1});
  // The panel's centre stays at (540, 480). The item's offset of 100 halves to 50 and its width to
  // 50, so its left edge is 540 + 50 - 25 = 565.
  ir.anchorMin = ir.anchorMax = {0.5f, 0.5f};
  ir.pivot = {0.5f, 0.5f};
  item.transform().SetLocalPosition({100, 0, 0});
  item.transform().SetLocalScale({1, 1, 1});
  Rect r = ir.CanvasRect();
  EXPECT_NEAR(r.x, 540 + 50 - 25, 1e-3);
  EXPECT_NEAR(r.width, 50, 1e-3);
}

TEST(CanvasTest, TheReferenceCanvasGrowsAlongTheWindowsFreeAxis) {
  // The default window is exactly the reference shape.
  EXPECT_FLOAT_EQ(Canvas::ScaleFor(540, 960), 0.5f);
  Vec2 same = Canvas::SizeFor(540, 960);
  EXPECT_FLOAT_EQ(same.x, 1080);
  EXPECT_FLOAT_EQ(same.y, 1920);
  // The scale is 1600 / 1920 = 5/6, and 1200 divided by that gives 1440.
  Vec2 wide = Canvas::SizeFor(1200, 1600, 1);  // matched on height: wider than the reference
  EXPECT_FLOAT_EQ(wide.y, 1920);
  EXPECT_FLOAT_EQ(wide.x, 1440);
  // The scale is 1000 / 1080, so the height becomes 2400 x 1.08 = 2592.
  Vec2 tall = Canvas::SizeFor(1000, 2400, 0);  // matched on width
  EXPECT_FLOAT_EQ(tall.x, 1080);
  EXPECT_FLOAT_EQ(tall.y, 2592);
  // Degenerate windows (minimised) keep the reference instead of dividing by zero.
  EXPECT_FLOAT_EQ(Canvas::SizeFor(0, 0).x, 1080);
}

// Builds a left button event in window pixels from the top left. A which of 0 marks a real mouse,
// unlike the id SDL gives to mouse events made from touches.
SDL_Event MouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  e.button.x = x;
  e.button.y = y;
  return e;
}

TEST(SdlPointerTest, WindowPointsBecomeCanvasUnitsFromTheBottomLeft) {
  SdlPointer p;
  p.SetWindowSize(540, 960);
  Input input;
  // The window is half the canvas size, so (135, 240) doubles to (270, 480), and y is then turned
  // over to count from the bottom.
  p.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 135, 240));
  p.Sample(input, 0);
  EXPECT_TRUE(input.Pressed());
  EXPECT_FLOAT_EQ(input.X(), 270);
  EXPECT_FLOAT_EQ(input.Y(), 1920 - 480);

  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.fingerId = 7;
  // SDL gives touch positions as fractions of the window: 0.5 x 1080 = 540 across, and (1 - 0.25)
  // x 1920 = 1440 up.
  touch.tfinger.x = 0.5f;
  touch.tfinger.y = 0.25f;
  SdlPointer t;
  t.SetWindowSize(540, 960);
  t.Handle(touch);
  Input ti;
  t.Sample(ti, 0);
  EXPECT_TRUE(ti.Held());
  EXPECT_FLOAT_EQ(ti.X(), 540);
  EXPECT_FLOAT_EQ(ti.Y(), 1440);
  // A second finger does not move the first one's pointer, nor end it.
  SDL_Event other = touch;
  other.tfinger.fingerId = 8;
  other.type = SDL_FINGERUP;
  t.Handle(other);
  t.Sample(ti, 1);
  EXPECT_TRUE(ti.Held());
}

// Both events arrive before the first sample. If only the latest state were kept the tap would
// vanish, so the press is reported first and the release waits for the next sample, where it shows
// once.
TEST(SdlPointerTest, ATapWithinOneFrameIsStillSeenAsPressThenRelease) {
  SdlPointer p;
  p.SetWindowSize(540, 960);
  p.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
  p.Handle(MouseButton(SDL_MOUSEBUTTONUP, 100, 100));
  Input input;
  p.Sample(input, 0);
  EXPECT_TRUE(input.Pressed());
  p.Sample(input, 1);
  EXPECT_TRUE(input.Released());
  p.Sample(input, 2);
  EXPECT_FALSE(input.Held());
  EXPECT_FALSE(input.Released());
}

// SDL can send a mouse event for a touch as well as the finger event. Handle returns false for
// such an echo and the pointer stays up.
TEST(SdlPointerTest, TouchEchoesAsMouseAreNotCountedTwice) {
  SdlPointer p;
  SDL_Event echo = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
  echo.button.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(p.Handle(echo));
  Input input;
  p.Sample(input, 0);
  EXPECT_FALSE(input.Held());
}

}  // namespace
}  // namespace wob
