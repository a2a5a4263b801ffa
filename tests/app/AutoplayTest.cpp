#include <gtest/gtest.h>
#include <cmath>
#include <memory>

#include "TempDir.h"

#include "app/Autoplay.h"
#include "app/Game.h"
#include "backends/gles/CameraView.h"
#include "game/player/PlayerController.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/render/Camera.h"
#include "platform/ui/FloatingJoystick.h"

namespace wob {
namespace {

// The bot on the real play scene from a fresh store.
class AutoplayTest : public ::testing::Test {
 protected:
  AutoplayTest() {
    GameOptions options;
    options.storePath = dir / "progress.db";
    game = std::make_unique<Game>(options);
    engine().SetLogToStderr(false);
    bot = std::make_unique<Autoplay>(engine());
    engine().SetInputSource(bot.get());
    engine().LoadSceneNow(Game::kPlayScene);
  }
  ~AutoplayTest() override {
    engine().SetInputSource(nullptr);
    bot.reset();
    game.reset();
  }
  Engine& engine() { return game->engine(); }

  test::TempDir dir{"wob-autoplay"};
  std::unique_ptr<Game> game;
  std::unique_ptr<Autoplay> bot;
};

// It must get through the first six stages, each within 6,000 physics steps, as the scene
// data is tuned for.
TEST_F(AutoplayTest, ClearsTheFirstSixStagesFromAFreshStore) {
  constexpr int kPerStage = 6000;
  while (bot->Clears() < 6 && engine().GetTime().StepCount() < 6 * kPerStage) {
    engine().RunFrame(1.0f / 60);
    const auto& runs = bot->Runs();
    if (!runs.empty() && runs.back().clearStep < 0) {
      ASSERT_LE(engine().GetTime().StepCount() - runs.back().firstStep, kPerStage)
          << bot->Summary();
    }
  }
  ASSERT_EQ(bot->Clears(), 6) << bot->Summary();
  const auto& runs = bot->Runs();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(runs[i].level, i + 1);
    EXPECT_EQ(runs[i].stage, i + 1);
    EXPECT_LE(runs[i].Steps(), kPerStage) << bot->Summary();
    EXPECT_GE(runs[i].presses, 1);
  }
  // The sixth clear jumped the campaign from stage 6 to stage 10.
  EXPECT_EQ(game->store().GetInt("DLevel"), 10);
  EXPECT_EQ(game->store().GetInt("TextLevel"), 7);
}

// The bot's thumb stays low, as a person's does: behind the follow camera the stick it shows
// never covers the figure, so screenshots of its runs show the play.
TEST_F(AutoplayTest, ItsStickNeverCoversTheFigure) {
  int seen = 0;
  while (bot->Clears() < 2 && engine().GetTime().StepCount() < 8000) {
    engine().RunFrame(1.0f / 60);
    auto* stick = engine().Find("FJ")->GetComponent<FloatingJoystick>();
    gles::CameraView view = gles::CameraView::Of(engine(), 1080, 1920);
    if (!stick->Visible() || !view.camera || view.camera->gameObject().Name() != "MainCamera")
      continue;
    auto* pc = engine().FindWithTag("Player")->GetComponent<PlayerController>();
    Vec2 at;
    if (!view.Project(pc->bod->transform().Position(), 1080, 1920, &at)) continue;
    // The drawn base is 1.15 handle ranges round; the figure reaches about 150 units out.
    float reach = stick->handleRange * 1.15f + 150;
    float apart = std::hypot(at.x - stick->BaseX(), at.y - stick->BaseY());
    ASSERT_GT(apart, reach) << "step " << engine().GetTime().StepCount() << ": figure at " << at.x
                            << ", " << at.y << ", stick at " << stick->BaseX() << ", "
                            << stick->BaseY();
    ++seen;
  }
  EXPECT_EQ(bot->Clears(), 2) << bot->Summary();
  EXPECT_GT(seen, 600) << "the stick was up for most of two stages";
}

}  // namespace
}  // namespace wob
