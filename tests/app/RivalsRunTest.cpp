/*
 * Runs the game inside the test process with Autoplay as its input source and checks that the bot
 * clears stage 4 while three rivals are active. The level keys go into the store before the scene
 * loads. Once the first step has run, the rivals are placed, and frames follow until a clear or
 * step 6000.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "game/battle/EnemyController.h"
#include "game/battle/EnemyManager.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// The bot on the real play scene, on stage 4 with three rivals chasing it from the start:
// the rivals get going and never keep it from the goal.
TEST(RivalsRunTest, TheBotClearsAStageWithThreeRivals) {
  std::string pattern = (fs::temp_directory_path() / "wob-rivals-XXXXXX").string();
  fs::path dir = mkdtemp(pattern.data());
  {
    // The inner scope destroys the game, and the store with it, before the directory is removed.
    GameOptions options;
    options.storePath = (dir / "progress.db").string();
    Game game(options);
    for (const char* key : {"DLevel", "SLevel", "TextLevel"}) game.store().SetInt(key, 4);
    Engine& engine = game.engine();
    engine.SetLogToStderr(false);
    Autoplay bot(engine);
    engine.SetInputSource(&bot);
    engine.LoadSceneNow(Game::kPlayScene);
    while (engine.GetTime().StepCount() < 1) engine.RunFrame(1.0f / 60);

    GameObject* manager = engine.Find("EnemyManager");
    ASSERT_NE(manager, nullptr);
    auto& em = *manager->GetComponent<EnemyManager>();
    ASSERT_GE(em.enemys.size(), 9u);
    ASSERT_GE(em.Poses.size(), 10u);
    // All rivals are switched off first, so only the three chosen below take part.
    for (auto& rival : em.enemys) rival->SetActive(false);
    std::vector<Ref<EnemyController>> rivals;
    for (int i = 0; i < 3; ++i) {
      em.enemys[i]->SetActive(true);
      // Every third pose is used: 0, 3 and 6.
      em.enemys[i]->transform().SetPosition(em.Poses[i * 3]);
      rivals.emplace_back(em.enemys[i]->GetComponent<EnemyController>());
    }

    float furthest = -100;
    while (bot.Clears() < 1 && engine.GetTime().StepCount() < 6000) {
      engine.RunFrame(1.0f / 60);
      for (auto& ec : rivals) {
        // The Ref is tested each frame because a rival can be gone once a scene reloads.
        if (ec && ec->bod) furthest = std::max(furthest, ec->bod->transform().Position().z);
      }
    }
    ASSERT_EQ(bot.Clears(), 1) << bot.Summary();
    EXPECT_EQ(bot.Runs()[0].stage, 4);
    EXPECT_GT(furthest, 20) << "the rivals chased down the course";
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace wob
