#include "app/PersonBot.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>

#include "TempDir.h"

#include "app/Game.h"
#include "app/PersonView.h"
#include "backends/gles/CameraView.h"
#include "game/player/PlayerController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Store.h"

namespace wob {
namespace {

// The person bot on the real play scene from a fresh store.
struct PersonRun {
  explicit PersonRun(uint64_t seed) {
    GameOptions options;
    options.storePath = dir / "progress.db";
    options.seed = seed;
    game = std::make_unique<Game>(options);
    engine().SetLogToStderr(false);
    bot = std::make_unique<PersonBot>(engine(), seed);
    engine().SetInputSource(bot.get());
    engine().LoadSceneNow(Game::kPlayScene);
  }
  ~PersonRun() {
    engine().SetInputSource(nullptr);
    bot.reset();
    game.reset();
  }
  Engine& engine() { return game->engine(); }
  void Frame() { engine().RunFrame(1.0f / 60); }
  PlayerController* Player() {
    GameObject* o = engine().FindWithTag("Player");
    return o ? o->GetComponent<PlayerController>() : nullptr;
  }

  test::TempDir dir{"wob-person"};
  std::unique_ptr<Game> game;
  std::unique_ptr<PersonBot> bot;
};

// A person takes a look before pressing and gets the figure well along the first course.
TEST(PersonBotTest, LooksFirstThenGetsAlongTheFirstCourse) {
  for (uint64_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    PersonRun run(seed);
    int firstPress = -1;
    float farthest = 0;
    for (int f = 0; f < 1800 && run.bot->Clears() == 0; ++f) {
      run.Frame();
      if (firstPress < 0 && run.engine().GetInput().Held()) firstPress = f;
      if (PlayerController* pc = run.Player(); pc && pc->bod) {
        farthest = std::max(farthest, pc->bod->transform().Position().z);
      }
    }
    // The look lasts 0.6 s at least, and the thumb is 0.15 s late on top of it.
    EXPECT_GE(firstPress, 45);
    EXPECT_GT(farthest, 60.0f) << run.bot->Summary();
  }
}

// The same seed plays the same game.
TEST(PersonBotTest, IsDeterministicPerSeed) {
  auto play = [](uint64_t seed) {
    PersonRun run(seed);
    for (int f = 0; f < 1500; ++f) run.Frame();
    PlayerController* pc = run.Player();
    Vec3 at = pc && pc->bod ? pc->bod->transform().Position() : Vec3{};
    return run.bot->Summary() + std::to_string(at.x) + " " + std::to_string(at.z);
  };
  EXPECT_EQ(play(4), play(4));
}

// What the bot sees is what the camera draws: the figure where the renderer puts it, nothing
// behind the camera, the gate only once it is in the frame.
TEST(PersonBotTest, SeesWhatTheCameraShows) {
  PersonRun run(1);
  PersonView view(run.engine());
  int compared = 0;
  size_t mostGround = 0;
  bool goalHidden = false;
  for (int f = 0; f < 1200; ++f) {
    run.Frame();
    PlayerController* pc = run.Player();
    if (!pc || !pc->bod || !view.Look(*pc)) continue;
    gles::CameraView cv = gles::CameraView::Of(run.engine(), 1080, 1920);
    Vec2 at;
    if (view.figureSeen && cv.Project(pc->bod->transform().Position(), 1080, 1920, &at)) {
      EXPECT_NEAR(view.figure.x, at.x, 1.0f);
      EXPECT_NEAR(view.figure.y, at.y, 1.0f);
      ++compared;
    }
    if (!view.goalSeen) goalHidden = true;
    mostGround = std::max(mostGround, view.ground.size());
    for (const PersonView::Spot& s : view.ground) {
      ASSERT_GE(s.at.x, 0);
      ASSERT_LE(s.at.x, PersonView::kWidth);
      ASSERT_GE(s.at.y, 0);
      ASSERT_LE(s.at.y, PersonView::kHeight);
    }
  }
  EXPECT_GT(compared, 1000);
  EXPECT_GT(mostGround, 50u) << "the course's floor is in sight";
  // At the start the gate is far beyond the fog.
  EXPECT_TRUE(goalHidden);
}

}  // namespace
}  // namespace wob
