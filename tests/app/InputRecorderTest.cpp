#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "backends/sdl/SdlPointer.h"
#include "platform/Engine.h"
#include "platform/Recorder.h"
#include "platform/sdk/AdScreen.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenInput.h"

namespace wob {
namespace {

using test::Recorder;

// A banner along the bottom of the screen, as the local ad network shows it.
struct BannerUp : AdScreen {
  AdScreenState State() const override {
    AdScreenState s;
    s.bannerShown = true;
    return s;
  }
  void PressClose() override {}
  void PressAd() override {}
  void PressBanner() override {}
};

// What the game sees in one frame.
struct Seen {
  int step;
  bool held, pressed, released;
  float h, v;
  long pings;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << "step " << s.step << (s.held ? " held" : "") << (s.pressed ? " pressed" : "")
           << (s.released ? " released" : "") << " axes " << s.h << "," << s.v << " pings "
           << s.pings;
}

// The render fixture: StartButton (560 x 170 centred at 540, 320, wired to Probe's Ping) and
// FJ, on a window of the reference canvas's size.
struct Stage {
  enum class Button { Bare, WithFace, WithFaceInTheMiddle };
  explicit Stage(Button button, bool banner = false) : engine(WOB_FIXTURES "/render", nullptr) {
    engine.SetLogToStderr(false);
    engine.LoadSceneNow("RenderStage");
    GameObject& start = *engine.Find("StartButton");
    start.GetComponent<Image>()->raycastTarget = button != Button::Bare;
    if (button == Button::WithFaceInTheMiddle) start.transform().SetLocalPosition({0, 960, 0});
    if (banner) engine.SetService<AdScreen>(std::make_shared<BannerUp>());
    Recorder::Journal().clear();
  }
  Seen Look() {
    const Input& in = engine.GetInput();
    auto [h, v] = engine.Find("FJ")->GetComponent<FloatingJoystick>()->Axes();
    return {engine.GetTime().StepCount(),
            in.Held(),
            in.Pressed(),
            in.Released(),
            h,
            v,
            std::count(Recorder::Journal().begin(), Recorder::Journal().end(), "probe:Ping")};
  }
  Engine engine;
};

// A finger event at canvas point (x, y) on the 1080 x 1920 window.
struct Touch {
  int frame;
  Uint32 type;
  float x, y;
};

struct Case {
  const char* what;
  Stage::Button button;
  bool banner;
  std::vector<Touch> touches;
  const char* lines;
  long pings;
};

void PrintTo(const Case& c, std::ostream* o) {
  *o << c.what;
}

// Frames 1 and 7 run no step: in frames 0, 2, 3, 4, 5, 6 and 8 the next step is 0 to 6.
const Case kCases[] = {
    {"a drag: a press, the stick's axes to a thousandth as they change, a release",
     Stage::Button::Bare,
     false,
     {{0, SDL_FINGERDOWN, 300, 800},
      {3, SDL_FINGERMOTION, 380, 800},
      {5, SDL_FINGERMOTION, 300, 1000},
      {6, SDL_FINGERMOTION, 247, 800},
      {8, SDL_FINGERMOTION, 300.04f, 800},
      {9, SDL_FINGERUP, 300, 800}},
     "0 press 0 0\n2 move 0.5 0\n4 move 0 1\n5 move -0.331 0\n6 move 0 0\n7 release\n",
     0},
    {"a change in a frame that runs no step waits for the next step's frame",
     Stage::Button::Bare,
     false,
     {{1, SDL_FINGERDOWN, 300, 800}, {7, SDL_FINGERUP, 300, 800}},
     "1 press 0 0\n6 release\n",
     0},
    {"a press and a lift between two frames are both taken, a step apart",
     Stage::Button::Bare,
     false,
     {{2, SDL_FINGERDOWN, 300, 800}, {2, SDL_FINGERUP, 300, 800}},
     "1 press 0 0\n2 release\n",
     0},
    {"a tap on a control with a face is the control's alone",
     Stage::Button::WithFace,
     false,
     {{0, SDL_FINGERDOWN, 540, 320}, {3, SDL_FINGERUP, 560, 330}},
     "2 tap StartButton\n",
     1},
    {"a finger that leaves the control before it lifts taps nothing",
     Stage::Button::WithFace,
     false,
     {{0, SDL_FINGERDOWN, 540, 320}, {2, SDL_FINGERMOTION, 540, 800}, {3, SDL_FINGERUP, 540, 800}},
     "",
     0},
    {"a bare control away from the middle: the game's finger and a tap beside it",
     Stage::Button::Bare,
     false,
     {{0, SDL_FINGERDOWN, 540, 320}, {3, SDL_FINGERUP, 540, 320}},
     "0 press 0 0\n2 release\n2 tap StartButton\n",
     1},
    {"a touch on the banner is left out",
     Stage::Button::Bare,
     true,
     {{0, SDL_FINGERDOWN, 540, 60}, {3, SDL_FINGERUP, 540, 60}},
     "",
     0},
    {"a touch while the middle is a control with a face is left out",
     Stage::Button::WithFaceInTheMiddle,
     false,
     {{0, SDL_FINGERDOWN, 300, 1500}, {3, SDL_FINGERUP, 300, 1500}},
     "",
     0},
};

class InputRecorderTest : public ::testing::TestWithParam<Case> {};

// The recording says what the finger did, and the game fed by it sees in every frame what a
// replay of its lines through `sim`'s script source sees.
TEST_P(InputRecorderTest, RecordsLinesThatReplayFrameForFrame) {
  const Case& c = GetParam();
  constexpr int kFrames = 14;
  std::vector<Seen> played, replayed;
  std::string lines;
  {
    Stage stage(c.button, c.banner);
    SdlPointer pointer;
    pointer.SetWindowSize(1080, 1920);
    InputRecorder recorder(stage.engine, pointer);
    ScreenInput screen(stage.engine, recorder);
    stage.engine.SetInputSource(&screen);
    for (int frame = 0; frame < kFrames; ++frame) {
      for (const Touch& t : c.touches) {
        if (t.frame != frame) continue;
        SDL_Event e{};
        e.type = t.type;
        e.tfinger.fingerId = 1;
        e.tfinger.x = t.x / 1080;
        e.tfinger.y = (1920 - t.y) / 1920;
        pointer.Handle(e);
      }
      stage.engine.RunFrame(1.0f / 60);
      played.push_back(stage.Look());
    }
    lines = recorder.Lines();
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(played.back().pings, c.pings);
  }
  {
    Stage stage(c.button, c.banner);
    ScriptSource script(stage.engine, ParseInputScript(lines));
    ScreenInput screen(stage.engine, script);
    stage.engine.SetInputSource(&screen);
    for (int frame = 0; frame < kFrames; ++frame) {
      stage.engine.RunFrame(1.0f / 60);
      replayed.push_back(stage.Look());
    }
  }
  EXPECT_EQ(played, replayed);
}

INSTANTIATE_TEST_SUITE_P(Finger, InputRecorderTest, ::testing::ValuesIn(kCases));

// The page's own commands (its tests, the console) go into the recording at the next step's
// frame and run there; the finger's commands stay the player's.
TEST(InputRecorderCommandsTest, QueuedCommandsRunAtTheNextStepAndAreRecorded) {
  Stage stage(Stage::Button::Bare);
  SdlPointer pointer;
  InputRecorder recorder(stage.engine, pointer);
  ScreenInput screen(stage.engine, recorder);
  stage.engine.SetInputSource(&screen);
  stage.engine.RunFrame(1.0f / 60);  // frame 0, before step 0
  recorder.Queue("call Probe Recorder Ping");
  stage.engine.RunFrame(1.0f / 60);  // frame 1 does not open a step: not yet
  EXPECT_EQ(stage.Look().pings, 0);
  stage.engine.RunFrame(1.0f / 60);
  EXPECT_EQ(stage.Look().pings, 1);
  EXPECT_EQ(recorder.Lines(), "1 call Probe Recorder Ping\n");
  for (const char* bad : {"press 0 1", "move 0 0", "release", "jump", "tap"}) {
    EXPECT_THROW(recorder.Queue(bad), ScriptError) << bad;
  }
  const std::string text = recorder.Recording(3, 1);
  EXPECT_EQ(text.rfind("# ", 0), 0u);
  EXPECT_NE(text.find("wobbalon sim --seed 1 --steps 3 --input"), std::string::npos) << text;
  EXPECT_EQ(ParseInputScript(text).size(), 1u) << "the header is a comment";
}

}  // namespace
}  // namespace wob
