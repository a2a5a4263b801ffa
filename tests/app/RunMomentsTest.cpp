#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CountingOutput.h"
#include "TempDir.h"
#include "app/Game.h"
#include "backends/gles/CameraView.h"
#include "game/flow/StageController.h"
#include "game/player/PlayerController.h"
#include "game/stage/SoundToggle.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneFader.h"
#include "platform/Store.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The moments a player notices first, on the real play scene: the start and the clear.
namespace wob {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 540, kH = 960;

class RunMomentsTest : public ::testing::Test {
 protected:
  ~RunMomentsTest() override { game.reset(); }

  // A launch showing the given stage, from a fresh store unless told to keep it.
  Engine& Launch(int stage, bool fresh = true) {
    game.reset();
    if (fresh) fs::remove(dir / "progress.db");
    GameOptions options;
    options.storePath = dir / "progress.db";
    game = std::make_unique<Game>(options);
    game->store().SetInt("DLevel", stage);
    Engine& engine = game->engine();
    engine.SetLogToStderr(false);
    sound = std::make_shared<test::CountingOutput>();
    engine.SetService<AudioOutput>(sound);
    engine.LoadSceneNow(Game::kPlayScene);
    engine.RunFrame(1.0f / 60);
    return engine;
  }
  PlayerController& Player() {
    return *game->engine().FindWithTag("Player")->GetComponent<PlayerController>();
  }
  void Steps(int n) {
    int until = game->engine().GetTime().StepCount() + n;
    while (game->engine().GetTime().StepCount() < until) game->engine().RunFrame(1.0f / 60);
  }

  test::TempDir dir{"wob-moments"};
  std::unique_ptr<Game> game;
  std::shared_ptr<test::CountingOutput> sound;
};

// From the start kick until the follow camera takes over, the intro camera keeps the figure
// in frame: the kick must not throw it into the lens or out of the picture.
TEST_F(RunMomentsTest, TheIntroCameraKeepsTheFigureInFrameThroughTheStartKick) {
  for (int stage = 1; stage <= 6; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    Engine& engine = Launch(stage);
    PlayerController& pc = Player();
    pc.StartGame();
    while (pc.startbuffer < 60) {
      engine.RunFrame(1.0f / 60);
      gles::CameraView view = gles::CameraView::Of(engine, kW, kH);
      ASSERT_NE(view.camera, nullptr);
      if (pc.startbuffer >= 60) break;
      ASSERT_EQ(view.camera->gameObject().Name(), "IntroCam") << "step " << pc.startbuffer;
      Vec3 body = pc.bod->transform().Position();
      float distance = (body - Vec3{view.eye.x, view.eye.y, view.eye.z}).Magnitude();
      EXPECT_GT(distance, 3.0f) << "step " << pc.startbuffer << ": the figure is in the lens";
      Vec2 px;
      ASSERT_TRUE(view.Project(body, kW, kH, &px)) << "step " << pc.startbuffer;
      EXPECT_TRUE(px.x > kW * 0.05f && px.x < kW * 0.95f && px.y > kH * 0.05f && px.y < kH * 0.95f)
          << "step " << pc.startbuffer << ": the body is off the picture at " << px.x << ", "
          << px.y;
    }
  }
}

// Clears that arrive fast, straight or slanting, end on the goal platform: the count-down
// runs out and loads the next stage, with no fail on the way.
TEST_F(RunMomentsTest, AFastClearStaysOnTheGoalPlatformThroughTheCountDown) {
  const Vec3 arrivals[] = {{0, 0, 18}, {7, 1, 15}, {-7, 3, 14}, {2, 6, 20}};
  for (int stage = 1; stage <= 12; ++stage) {
    for (Vec3 v : arrivals) {
      SCOPED_TRACE("stage " + std::to_string(stage) + ", arriving at " + std::to_string(v.x) + " " +
                   std::to_string(v.y) + " " + std::to_string(v.z));
      Engine& engine = Launch(stage);
      PlayerController& pc = Player();
      pc.StartGame();
      Steps(2);
      GameObject* goal = engine.FindWithTag("Goal");
      ASSERT_NE(goal, nullptr);
      // The whole figure moves to just before the gate, off centre the way it slants.
      Vec3 to = goal->transform().Position() + Vec3{-v.x * 0.1f, 1.2f, -2.5f};
      Vec3 shift = to - pc.bod->transform().Position();
      for (Rigidbody* body : pc.gameObject().GetComponentsInChildren<Rigidbody>()) {
        // The bubble rides on the torso: moving the torso moves it.
        if (body->transform().Parent() == &pc.transform()) {
          body->transform().SetPosition(body->transform().Position() + shift);
        }
        body->SetVelocity(v);
      }
      int cleared = -1;
      for (int i = 0; i < 400 && !engine.Fader().Busy(); ++i) {
        Steps(1);
        if (cleared < 0 && pc.isComp != 0) cleared = engine.GetTime().StepCount();
      }
      ASSERT_GE(cleared, 0) << "the figure never entered the goal";
      EXPECT_EQ(pc.isFail, 0) << "it rolled off during the count-down";
      EXPECT_EQ(pc.isComp, 100) << "the count-down ran out";
      EXPECT_EQ(game->store().GetInt("FailCount"), 0);
    }
  }
}

// Clears advance 1, 2, ..., 6, 10, ... and a finished campaign comes round at 2: over two laps
// every course is shown but those of slots 7 to 9, which must be the small spares.
TEST_F(RunMomentsTest, EveryCourseComesRoundButTheSpareSlots) {
  Engine& engine = Launch(1);
  auto stages = [&] { return engine.Find("StageController")->GetComponent<StageController>(); };
  const int count = static_cast<int>(stages()->StagesX.size());
  ASSERT_GE(count, 12);
  std::vector<size_t> pieces;
  for (auto& s : stages()->StagesX) pieces.push_back(s->transform().Children().size());
  std::set<int> shown;
  for (int lap = 0; lap < 2 * count; ++lap) {
    shown.insert(stages()->isNow);
    Player().OnComp();
    engine.LoadSceneNow(Game::kPlayScene);
    engine.RunFrame(1.0f / 60);
  }
  size_t smallestShown = SIZE_MAX, largestSpare = 0;
  for (int slot = 1; slot <= count; ++slot) {
    bool spare = slot >= 7 && slot <= 9;
    EXPECT_EQ(shown.count(slot), spare ? 0u : 1u) << "slot " << slot;
    size_t& bound = spare ? largestSpare : smallestShown;
    bound = spare ? std::max(bound, pieces[slot - 1]) : std::min(bound, pieces[slot - 1]);
  }
  EXPECT_LT(largestSpare, smallestShown) << "a full course waits in a slot nobody reaches";
}

// The run is heard from start to clear, the music runs on through the reload, and a fail is
// seen and heard at once, while the fade that takes the stage away has only begun.
TEST_F(RunMomentsTest, TheRunIsHeardAndTheFailIsSeenBeforeTheFadeCoversIt) {
  Engine& engine = Launch(1);
  Steps(2);
  EXPECT_EQ(sound->started, (std::vector<std::string>{"music"})) << "only the music at first";
  Ref<PlayerController> first = &Player();
  first->StartGame();
  engine.RunFrame(1.0f / 60);
  EXPECT_EQ(sound->Count("start"), 1);
  first->OnComp();
  engine.RunFrame(1.0f / 60);
  EXPECT_EQ(sound->Count("clear"), 1);
  for (int i = 0; i < 400 && first; ++i) engine.RunFrame(1.0f / 60);
  ASSERT_FALSE(first) << "the count-down reloads the scene";
  Steps(5);
  EXPECT_EQ(sound->Count("music"), 1) << "the music runs on across the load";
  EXPECT_EQ(sound->Count("start") + sound->Count("clear"), 2) << "a new figure is no news";

  EXPECT_EQ(engine.Find("FailPop"), nullptr) << "hidden until a fail";
  PlayerController& next = Player();
  next.StartGame();
  Steps(3);
  next.Fail();
  EXPECT_TRUE(engine.Fader().Busy()) << "the fade starts with the fail, as before";
  engine.RunFrame(1.0f / 60);
  EXPECT_EQ(sound->Count("fail"), 1);
  EXPECT_NE(engine.Find("FailPop"), nullptr);
  EXPECT_GT(engine.Find("FailFlash")->GetComponent<Image>()->Alpha(), 0.3f);
  EXPECT_LT(engine.Fader().Opacity(), 0.3f) << "seen before the fade covers it";
}

// The sound switch on the screen mutes music and sound together, says so, and a later
// launch over the same store starts muted.
TEST_F(RunMomentsTest, TheSoundSwitchMutesEverythingAndIsRemembered) {
  Launch(1);
  Steps(1);
  // The switch of the launch at hand: the second launch brings a new engine.
  auto control = [&] { return game->engine().Find("SoundToggle"); };
  auto label = [&] { return control()->GetComponentInChildren<Text>()->Label(); };
  EXPECT_FALSE(sound->Muted());
  EXPECT_EQ(label(), "SOUND\nON");
  ASSERT_TRUE(control()->GetComponent<Button>()->Press());
  EXPECT_EQ(sound->Count("click"), 1) << "a control sounds its tap";
  EXPECT_TRUE(sound->Muted());
  EXPECT_EQ(label(), "SOUND\nOFF");
  EXPECT_EQ(game->store().GetInt(SoundToggle::kKey), 1);

  Launch(1, /*fresh=*/false);
  Steps(1);
  EXPECT_TRUE(sound->Muted()) << "the setting outlives the launch";
  EXPECT_EQ(label(), "SOUND\nOFF");
  SoundToggle::SetMuted(game->engine(), false);  // the key in `play` does this
  EXPECT_FALSE(sound->Muted());
  EXPECT_EQ(label(), "SOUND\nON");
}

// Air rushes out of the bubble at every release of the finger, wired in the scene.
TEST_F(RunMomentsTest, EveryReleaseLetsTheAirOut) {
  struct Finger : InputSource {
    bool down = false;
    void Sample(Input& input, int) override { input.Feed({down, 540, 340}); }
  } finger;
  Engine& engine = Launch(1);
  engine.SetInputSource(&finger);
  for (int i = 0; i < 2; ++i) {
    finger.down = true;
    Steps(5);
    EXPECT_EQ(sound->Count("air"), i) << "not while held";
    finger.down = false;
    Steps(2);
    EXPECT_EQ(sound->Count("air"), i + 1);
  }
  engine.SetInputSource(nullptr);
}

}  // namespace
}  // namespace wob
