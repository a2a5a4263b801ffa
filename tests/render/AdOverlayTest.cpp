/*
 * Scripts a finger and the state of an ad screen, runs engine frames, and checks who gets a press:
 * the ad, which counts it, or the game, whose control writes "probe:Ping" to the Recorder journal.
 * ScreenInput is the engine's input source and wraps the raw finger, so the overlay decides what
 * the game sees before the game reads its input. One test puts LocalAdNetwork in the fake's place
 * to play a timed ad through. The last one renders frames to pixels and compares them instead of
 * counting presses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/RenderScreenshot.h"
#include "backends/local/LocalAdNetwork.h"
#include "platform/Engine.h"
#include "platform/Recorder.h"
#include "platform/sdk/AdScreen.h"
#include "platform/ui/AdLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenInput.h"

namespace wob {
namespace {

using test::Recorder;
using Target = AdLayout::Target;

// The ad SDK's screen as the test sets it, with the viewer's presses counted.
struct FakeAds : AdScreen {
  // Tests write this directly between frames. A default value means that neither an ad nor a
  // banner is up.
  AdScreenState state;
  int closes = 0, ads = 0, banners = 0;
  AdScreenState State() const override { return state; }
  void PressClose() override { ++closes; }
  void PressAd() override { ++ads; }
  void PressBanner() override { ++banners; }
};

// The raw pointer beneath the overlay. It feeds whatever Frame stored last, so a finger stays down
// until a frame lifts it.
struct Finger : InputSource {
  PointerState state;
  void Sample(Input& input, int) override { input.Feed(state); }
};

// The reference size for layout and finger positions alike. The pictures further down use a
// quarter of it, so 1080 by 1920 becomes 270 by 480.
constexpr Vec2 kCanvas{1080, 1920};

class AdOverlayTest : public ::testing::Test {
 protected:
  // The input source and the ad service are in place before the scene loads. The journal is
  // cleared last, so nothing written during loading can be counted as a press.
  AdOverlayTest() : engine(WOB_FIXTURES "/render", nullptr), screen(engine, finger) {
    engine.SetLogToStderr(false);
    engine.SetInputSource(&screen);
    engine.SetService<AdScreen>(fake);
    engine.LoadSceneNow("RenderStage");
    Recorder::Journal().clear();
  }
  // One frame with the finger as given; whether the game saw it down.
  bool Frame(bool down, float x, float y) {
    // The state must be set before the frame, because the finger is sampled while the frame runs.
    // Held() is then the game's view after the overlay has had its say, not the raw finger.
    finger.state = {down, x, y};
    engine.RunFrame(1.0f / 60);
    return engine.GetInput().Held();
  }
  // A press needs two frames, since it counts when the finger lifts and not when it lands.
  void Tap(float x, float y) {
    Frame(true, x, y);
    Frame(false, x, y);
  }
  int Pings() const {
    return static_cast<int>(
        std::count(Recorder::Journal().begin(), Recorder::Journal().end(), "probe:Ping"));
  }
  // Keeps the two fields in step: while the close control is hidden there are still 2 seconds
  // left, and none once it shows.
  static AdScreenState Interstitial(bool closeVisible) {
    AdScreenState s;
    s.showing = true;
    s.closeVisible = closeVisible;
    s.secondsLeft = closeVisible ? 0 : 2;
    return s;
  }
  // The alpha of the background matters to input as well as looks. With the default alpha of 0 the
  // game keeps the space beside the banner; with alpha 1 the whole strip belongs to the ad.
  static AdScreenState Banner(Color background = {0, 0, 0, 0}) {
    AdScreenState s;
    s.bannerShown = true;
    s.bannerBackground = background;
    return s;
  }

  // The screen is constructed from the engine and the finger, and members are built in declaration
  // order, so both must stay above it.
  Engine engine;
  Finger finger;
  ScreenInput screen;
  std::shared_ptr<FakeAds> fake = std::make_shared<FakeAds>();
};

Vec2 Centre(const Rect& r) {
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// The start control sits at (540, 320); the close control in the top right corner; the
// banner at the bottom centre.
TEST_F(AdOverlayTest, TapsGoToTheAdOnTopAndNeverThroughItToTheGame) {
  Vec2 close = Centre(AdLayout::CloseControl(kCanvas));
  Vec2 banner = Centre(AdLayout::Banner(BannerPosition::BottomCenter, kCanvas));
  // Down and up are separate points because a press counts when both land on the same target.
  // Sliding from close to ad, or back, must count for neither.
  struct Case {
    const char* what;
    AdScreenState state;
    Vec2 down, up;
    int closes, ads, banners, pings;
    bool gameSeesFinger;
  } cases[] = {
      {"no ad: the game's control", {}, {540, 320}, {540, 320}, 0, 0, 0, 1, true},
      {"close control tapped", Interstitial(true), close, close, 1, 0, 0, 0, false},
      {"close not shown yet: a tap on the ad", Interstitial(false), close, close, 0, 1, 0, 0,
       false},
      {"the game's control under the ad",
       Interstitial(true),
       {540, 320},
       {540, 320},
       0,
       1,
       0,
       0,
       false},
      {"down on close, up on the ad", Interstitial(true), close, {540, 960}, 0, 0, 0, 0, false},
      {"down on the ad, up on close", Interstitial(true), {540, 960}, close, 0, 0, 0, 0, false},
      {"banner tapped", Banner(), banner, banner, 0, 0, 1, 0, false},
      {"beside a clear banner: the game's", Banner(), {20, 60}, {20, 60}, 0, 0, 0, 0, true},
      {"beside a coloured banner: its strip",
       Banner({0, 0, 0, 1}),
       {20, 60},
       {20, 60},
       0,
       0,
       0,
       0,
       false},
      {"above the banner: the game's control", Banner(), {540, 320}, {540, 320}, 0, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    fake->state = c.state;
    // The cases share one fixture, so counters and journal start from zero here or an earlier
    // case's presses would add up.
    fake->closes = fake->ads = fake->banners = 0;
    Recorder::Journal().clear();
    bool seen = Frame(true, c.down.x, c.down.y);
    // The finger moves while still down, then lifts in the next frame. Frame stands to the left of
    // || on purpose: the other way round, a true seen would short-circuit and the move would never
    // run.
    seen = Frame(true, c.up.x, c.up.y) || seen;
    Frame(false, c.up.x, c.up.y);
    EXPECT_EQ(fake->closes, c.closes) << c.what;
    EXPECT_EQ(fake->ads, c.ads) << c.what;
    EXPECT_EQ(fake->banners, c.banners) << c.what;
    EXPECT_EQ(Pings(), c.pings) << c.what;
    EXPECT_EQ(seen, c.gameSeesFinger) << c.what;
  }
}

TEST_F(AdOverlayTest, AnAdComingUpTakesAHeldFingerFromTheGameUntilItIsLifted) {
  ASSERT_TRUE(Frame(true, 540, 320)) << "down on the start control";
  fake->state = Interstitial(false);
  EXPECT_FALSE(Frame(true, 540, 320));
  // Released() must be read straight after the frame in which the ad came up, before another frame
  // replaces the input.
  EXPECT_TRUE(engine.GetInput().Released()) << "the game hears the finger go";
  EXPECT_EQ(screen.Held(), nullptr);
  fake->state = {};  // the ad closes under the still-held finger
  // If the held finger went back to the game here, the game would see a fresh press on its start
  // control, and lifting it would ping.
  EXPECT_FALSE(Frame(true, 540, 320)) << "no press out of nowhere";
  Frame(false, 540, 320);
  EXPECT_EQ(Pings(), 0) << "a finger taken away presses nothing";
  EXPECT_EQ(fake->ads, 0);
  Tap(540, 320);
  EXPECT_EQ(Pings(), 1) << "the next tap is the game's again";

  // A finger that went down on the ad stays the ad's after it closes.
  fake->state = Interstitial(true);
  Frame(true, 540, 320);
  fake->state = {};
  EXPECT_FALSE(Frame(true, 540, 320));
  Frame(false, 540, 320);
  EXPECT_EQ(Pings(), 1);
}

// The real test network behind the overlay: the close tap ends the ad.
TEST_F(AdOverlayTest, TappingCloseOnTheTestNetworksInterstitialHidesIt) {
  const std::string unit = "00000000000000a1";
  LocalAdNetworkOptions o;
  // The early tap comes about half a second into the ad, well short of 3. The later one comes
  // after 30 + 2 + 30 + 180 = 242 frames, about 4 seconds in.
  o.interstitialCloseAfter = 3;
  auto net = std::make_shared<LocalAdNetwork>(
      engine, o, std::map<std::string, AdFormat>{{unit, AdFormat::Interstitial}});
  engine.SetService<AdScreen>(net);
  int hidden = 0;
  Object owner;
  // Counting rather than setting a flag also catches an event sent twice, or one sent for the tap
  // that came too early.
  net->Interstitials().hidden.Subscribe(owner, [&](const AdInfo&) { ++hidden; });
  net->SetSdkKey(std::string(86, 'k'));
  net->InitializeSdk();
  auto run = [&](float seconds) {
    // Waits with the finger up at 60 frames a second, so run(0.5f) is 30 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame(false, 0, 0);
  };
  run(2);
  net->LoadInterstitial(unit);
  run(1);
  net->ShowInterstitial(unit, "", "");
  run(0.5f);
  ASSERT_TRUE(net->State().showing);
  Vec2 close = Centre(AdLayout::CloseControl(kCanvas));
  Tap(close.x, close.y);
  run(0.5f);
  EXPECT_TRUE(net->State().showing) << "no close control yet";
  run(3);
  ASSERT_TRUE(net->State().closeVisible);
  Tap(close.x, close.y);
  run(0.1f);
  EXPECT_FALSE(net->State().showing);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(Pings(), 0);
}

// Pictures of the overlay, at a quarter of the reference canvas.
constexpr int kW = 270, kH = 480;

struct Shot {
  std::vector<uint8_t> rgba;  // rows from the top
  // Canvas units, origin bottom left.
  std::array<int, 3> At(float cx, float cy) const {
    // Four canvas units make one pixel, and y is flipped because the rows start at the top. For
    // (540, 356) that gives column 135 and row 479 - 89 = 390. Clamping keeps an x of 1080, which
    // would be column 270, inside the last column.
    int x = std::clamp(static_cast<int>(cx / 4), 0, kW - 1);
    int y = std::clamp(kH - 1 - static_cast<int>(cy / 4), 0, kH - 1);
    size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

// Sums the differences of red, green and blue, so the range is 0 to 765. The thresholds below are
// on that scale.
int Diff(std::array<int, 3> a, std::array<int, 3> b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// A macro and not a function because GTEST_SKIP returns from the function it stands in, which has
// to be the test itself. It expects a variable called engine in scope.
#define SHOOT_OR_SKIP(shot)                                 \
  do {                                                      \
    std::string why;                                        \
    if (!RenderFrame(engine, kW, kH, &(shot).rgba, &why))   \
      GTEST_SKIP() << "no offscreen GLES context: " << why; \
  } while (0)

TEST_F(AdOverlayTest, AFullScreenAdCoversTheGameAndShowsItsCloseControlWhenDue) {
  // The test runs no further frames between the shots, so what differs between them comes from the
  // ad state and not from the game moving on.
  engine.RunFrame(1.0f / 60);
  Shot game, hidden, shown, banner;
  SHOOT_OR_SKIP(game);
  fake->state = Interstitial(false);
  SHOOT_OR_SKIP(hidden);
  fake->state = Interstitial(true);
  SHOOT_OR_SKIP(shown);

  // Sky, ground and the start control are all gone under the ad.
  int covered = 0, samples = 0;
  for (float y = 20; y < 1920; y += 80)
    for (float x = 20; x < 1080; x += 80) {
      ++samples;
      covered += Diff(game.At(x, y), hidden.At(x, y)) > 40;
    }
  // The grid has 24 rows of 14 points, 336 in all, and more than 268 of them must have changed.
  // The margin allows for points where ad and game happen to look alike.
  EXPECT_GT(covered, samples * 8 / 10);
  auto pill = hidden.At(540, 356);
  EXPECT_FALSE(pill[0] > 200 && pill[1] > 150 && pill[2] < 110) << "no yellow start control";

  // The close control's white rim and letter come only when it may be pressed.
  Rect close = AdLayout::CloseControl(kCanvas);
  // Steps of 4 units visit neighbouring pixels, so the count is roughly the number of pixels that
  // changed.
  int changed = 0;
  for (float y = close.y; y < close.y + close.height; y += 4)
    for (float x = close.x; x < close.x + close.width; x += 4)
      changed += Diff(hidden.At(x, y), shown.At(x, y)) > 60;
  EXPECT_GT(changed, 40) << "the close control appears";
  EXPECT_LT(Diff(hidden.At(540, 200), shown.At(540, 200)), 10) << "nothing else changes";

  // The banner: a light strip at the bottom centre, the game above it untouched.
  fake->state = Banner();
  SHOOT_OR_SKIP(banner);
  Rect b = AdLayout::Banner(BannerPosition::BottomCenter, kCanvas);
  int inside = 0, light = 0, total = 0;
  for (float y = b.y + 2; y < b.y + b.height; y += 8)
    for (float x = b.x + 2; x < b.x + b.width; x += 8) {
      ++total;
      inside += Diff(banner.At(x, y), game.At(x, y)) > 24;
      auto c = banner.At(x, y);
      // A sum above 600 of 765 means the channels average more than 200, which is close to white.
      light += c[0] + c[1] + c[2] > 600;
    }
  EXPECT_GT(inside, total / 2) << "the banner covers its place";
  EXPECT_GT(light, total * 3 / 4) << "with a light face";
  EXPECT_LT(Diff(banner.At(540, 900), game.At(540, 900)), 10);
}

}  // namespace
}  // namespace wob
