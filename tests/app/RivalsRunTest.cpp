/*
 * Plays whole stages with the Autoplay bot as input source and watches the rivals chasing the
 * player. Each run builds a Game over a store in a fresh temporary directory, sets the stage,
 * loads the play scene and then advances frame by frame until the bot's first clear or a step
 * limit. One test picks and places three rivals itself; the other takes those the stage activates
 * and follows each through falling and coming back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "game/battle/EnemyController.h"
#include "game/battle/EnemyManager.h"
#include "game/player/Ragcontroller.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/physics/Rigidbody.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// The bot on the real play scene, on stage 4 with three rivals chasing it from the start:
// the rivals get going and never keep it from the goal.
TEST(RivalsRunTest, TheBotClearsAStageWithThreeRivals) {
  // mkdtemp overwrites the X's in place, so it needs a writable string, not a literal.
  std::string pattern = (fs::temp_directory_path() / "wob-rivals-XXXXXX").string();
  fs::path dir = mkdtemp(pattern.data());
  {
    // The inner block ends the game, and its use of the store, before the directory is removed.
    GameOptions options;
    options.storePath = (dir / "progress.db").string();
    Game game(options);
    // The stage has to be in the store before the scene is loaded below.
    for (const char* key : {"DLevel", "SLevel", "TextLevel"}) game.store().SetInt(key, 4);
    Engine& engine = game.engine();
    engine.SetLogToStderr(false);
    Autoplay bot(engine);
    engine.SetInputSource(&bot);
    // Frames last 1/60 s while steps are counted apart, 150 of them to 3 s, so a frame can pass
    // without a step. The loop after the load therefore waits for the first step instead of
    // running one frame.
    engine.LoadSceneNow(Game::kPlayScene);
    while (engine.GetTime().StepCount() < 1) engine.RunFrame(1.0f / 60);

    GameObject* manager = engine.Find("EnemyManager");
    ASSERT_NE(manager, nullptr);
    auto& em = *manager->GetComponent<EnemyManager>();
    ASSERT_GE(em.enemys.size(), 9u);
    ASSERT_GE(em.Poses.size(), 10u);
    // Switching all of them off first leaves exactly the three chosen below, whatever the stage
    // had activated.
    for (auto& rival : em.enemys) rival->SetActive(false);
    std::vector<Ref<EnemyController>> rivals;
    for (int i = 0; i < 3; ++i) {
      em.enemys[i]->SetActive(true);
      // Takes poses 0, 3 and 6, which the size check above covers.
      em.enemys[i]->transform().SetPosition(em.Poses[i * 3]);
      rivals.emplace_back(em.enemys[i]->GetComponent<EnemyController>());
    }

    float furthest = -100;
    while (bot.Clears() < 1 && engine.GetTime().StepCount() < 6000) {
      engine.RunFrame(1.0f / 60);
      for (auto& ec : rivals) {
        // A Ref turns false once its object is gone, so a scene reload during the run does not
        // break this read.
        if (ec && ec->bod) furthest = std::max(furthest, ec->bod->transform().Position().z);
      }
    }
    ASSERT_EQ(bot.Clears(), 1) << bot.Summary();
    EXPECT_EQ(bot.Runs()[0].stage, 4);
    EXPECT_GT(furthest, 20) << "the rivals chased down the course";
  }
  fs::remove_all(dir);
}

// Stage 2 as the bot plays it, over six seeds. Its snow throws rivals hard, some of them
// past the fail volumes; every one that falls is dropped back whole onto the course behind
// the player and chases again, and none is left below the course.
TEST(RivalsRunTest, FallenRivalsComeBackOntoTheCourseAndChaseAgain) {
  int falls = 0;
  // The seed drives both the game and the bot, so a failing run can be repeated from the number in
  // the trace.
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::string pattern = (fs::temp_directory_path() / "wob-rivals-XXXXXX").string();
    fs::path dir = mkdtemp(pattern.data());
    {
      GameOptions options;
      options.storePath = (dir / "progress.db").string();
      options.seed = seed;
      Game game(options);
      for (const char* key : {"DLevel", "SLevel", "TextLevel"}) game.store().SetInt(key, 2);
      Engine& engine = game.engine();
      engine.SetLogToStderr(false);
      Autoplay bot(engine, seed);
      engine.SetInputSource(&bot);
      engine.LoadSceneNow(Game::kPlayScene);
      while (engine.GetTime().StepCount() < 1) engine.RunFrame(1.0f / 60);
      // The course lies within the fail volumes' box: above the floor, between the walls.
      Transform& below = engine.FindPath("Stages/Stage2/FailBelow")->transform();
      Transform& right = engine.FindPath("Stages/Stage2/FailRight")->transform();
      // Copied as plain numbers, so the checks after the run do not go back to the scene objects.
      const float floor = below.Position().y, wall = right.Position().x;
      auto& em = *engine.Find("EnemyManager")->GetComponent<EnemyManager>();
      std::vector<Ref<EnemyController>> rivals;
      for (auto& rival : em.enemys) {
        if (rival->ActiveSelf()) rivals.emplace_back(rival->GetComponent<EnemyController>());
      }
      ASSERT_FALSE(rivals.empty());
      // Step at which each rival was seen to fall, or -1 while it is chasing, so one fall is
      // counted once however many frames it lasts.
      std::vector<int> fell(rivals.size(), -1);
      while (bot.Clears() < 1 && engine.GetTime().StepCount() < 4000) {
        engine.RunFrame(1.0f / 60);
        int step = engine.GetTime().StepCount();
        for (size_t i = 0; i < rivals.size(); ++i) {
          EnemyController& ec = *rivals[i];
          if (ec.isFail != 0 && fell[i] < 0) {
            fell[i] = step;
            ++falls;
            Vec3 torso = ec.rc->bod->Position();
            // The drop back has already happened when isFail is first seen here, so a body part
            // still far from the torso was not moved along.
            for (const Ref<Rigidbody>& body : ec.rc->ragdollRigidbodies) {
              EXPECT_LT(Vec3::Distance(body->Position(), torso), 2.0f)
                  << body->gameObject().Name() << " left behind at step " << step;
            }
            EXPECT_LT(torso.z, ec.player->transform().Position().z) << "behind the player";
          } else if (ec.isFail == 0 && fell[i] >= 0) {
            // A rival seen falling at step 900 has to be chasing again by step 1050.
            EXPECT_LE(step - fell[i], 150) << "chasing again within 3 s";
            fell[i] = -1;
          }
        }
      }
      ASSERT_EQ(bot.Clears(), 1) << bot.Summary();
      // Covers the rivals still marked as fallen at the clear as well, since they too must be back
      // on the course.
      for (const Ref<EnemyController>& ec : rivals) {
        Vec3 torso = ec->rc->bod->Position();
        EXPECT_GT(torso.y, floor + 2)
            << ec->gameObject().Name() << " below the course at " << torso.x << " " << torso.z
            << ", player at z " << ec->player->transform().Position().z << ", isFail "
            << ec->isFail;
        // Just the right wall is read; the absolute value applies its distance to the left side
        // too.
        EXPECT_LT(std::abs(torso.x), wall) << ec->gameObject().Name() << " beside the course";
      }
    }
    fs::remove_all(dir);
  }
  // Summed over the six seeds. With no falls the checks inside the loop would never run and the
  // test would pass without showing anything.
  EXPECT_GE(falls, 3) << "the run shows the falls it is about";
}

}  // namespace
}  // namespace wob
