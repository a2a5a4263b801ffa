#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// The bot on the real play scene from a fresh store: it must get through the first six
// stages, each within 6,000 physics steps, as the scene data is tuned for.
TEST(AutoplayTest, ClearsTheFirstSixStagesFromAFreshStore) {
  std::string pattern = (fs::temp_directory_path() / "wob-autoplay-XXXXXX").string();
  fs::path dir = mkdtemp(pattern.data());
  {
    GameOptions options;
    options.storePath = (dir / "progress.db").string();
    Game game(options);
    Engine& engine = game.engine();
    engine.SetLogToStderr(false);
    Autoplay bot(engine);
    engine.SetInputSource(&bot);
    engine.LoadSceneNow(Game::kPlayScene);

    constexpr int kPerStage = 6000;
    while (bot.Clears() < 6 && engine.GetTime().StepCount() < 6 * kPerStage) {
      engine.RunFrame(1.0f / 60);
      const auto& runs = bot.Runs();
      if (!runs.empty() && runs.back().clearStep < 0) {
        ASSERT_LE(engine.GetTime().StepCount() - runs.back().firstStep, kPerStage) << bot.Summary();
      }
    }
    ASSERT_EQ(bot.Clears(), 6) << bot.Summary();
    const auto& runs = bot.Runs();
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(runs[i].level, i + 1);
      EXPECT_EQ(runs[i].stage, i + 1);
      EXPECT_LE(runs[i].Steps(), kPerStage) << bot.Summary();
      EXPECT_GE(runs[i].presses, 1);
    }
    // The sixth clear jumped the campaign from stage 6 to stage 10.
    EXPECT_EQ(game.store().GetInt("DLevel"), 10);
    EXPECT_EQ(game.store().GetInt("TextLevel"), 7);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace wob
