#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "app/PersonBot.h"
#include "platform/Engine.h"
#include "platform/ui/ScreenInput.h"

// Rounds of the real battle scene fought by the bots: the opponent takes some from a player
// who plays as a person does, and none to speak of from a sharp attack.
namespace wob {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<Bot> MakeBot(Engine& engine, uint64_t seed, BattleBot::Style style) {
  if (style == BattleBot::Style::Person) return std::make_unique<PersonBot>(engine, seed);
  return std::make_unique<Autoplay>(engine, seed);
}

// The bot's battle in the battle scene with this seed: 1 won, 0 lost, -1 undecided.
int Round(uint64_t seed, BattleBot::Style style) {
  std::string pattern = (fs::temp_directory_path() / "wob-rounds-XXXXXX").string();
  fs::path dir = mkdtemp(pattern.data());
  int result = -1;
  {
    GameOptions options;
    options.storePath = (dir / "progress.db").string();
    options.seed = seed;
    Game game(options);
    Engine& engine = game.engine();
    engine.SetLogToStderr(false);
    std::unique_ptr<Bot> made = MakeBot(engine, seed, style);
    Bot& bot = *made;
    ScreenInput screen(engine, bot);
    engine.SetInputSource(&screen);
    engine.LoadSceneNow("WobbalonPlaBattle");
    while (engine.GetTime().StepCount() < 2500) {
      engine.RunFrame(1.0f / 60);
      if (!bot.Battles().empty() && bot.Battles()[0].decideStep >= 0) {
        result = bot.Battles()[0].won ? 1 : 0;
        break;
      }
    }
  }
  fs::remove_all(dir);
  return result;
}

TEST(BattleRoundsTest, TheOpponentWinsAThirdToAHalfAgainstAPersonAndLosesToTheExpert) {
  int lost = 0;
  constexpr int kSeeds = 24;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    int r = Round(seed, BattleBot::Style::Person);
    ASSERT_GE(r, 0) << "seed " << seed << " undecided";
    lost += r == 0;
  }
  EXPECT_GE(lost * 3, kSeeds) << lost << " of " << kSeeds << " lost";
  EXPECT_LE(lost * 2, kSeeds) << lost << " of " << kSeeds << " lost";

  int won = 0;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) won += Round(seed, BattleBot::Style::Expert) == 1;
  EXPECT_GE(won, kSeeds - 2) << "the expert's attack";
}

// The person fights through a thumb: where the expert corrects its aim every frame and may let
// go at once, the person holds an aim a fifth of a second or more and a press a third.
TEST(BattleRoundsTest, ThePersonHoldsItsAimAndPushesBeforeLettingGo) {
  struct Case {
    BattleBot::Style style;
    int steadiestAtLeast;  // fewest frames any aim was held, at least
    int pushAtLeast;       // fewest frames of a press that ended in a let-go, at least
  };
  for (Case c : {Case{BattleBot::Style::Expert, 1, 1}, Case{BattleBot::Style::Person, 12, 21}}) {
    SCOPED_TRACE(c.style == BattleBot::Style::Person ? "person" : "expert");
    std::string pattern = (fs::temp_directory_path() / "wob-thumb-XXXXXX").string();
    fs::path dir = mkdtemp(pattern.data());
    int shortestAim = 1 << 20, shortestPush = 1 << 20, changesEveryFrame = 0;
    {
      GameOptions options;
      options.storePath = (dir / "progress.db").string();
      Game game(options);
      Engine& engine = game.engine();
      engine.SetLogToStderr(false);
      std::unique_ptr<Bot> made = MakeBot(engine, 1, c.style);
      Bot& bot = *made;
      ScreenInput screen(engine, bot);
      engine.SetInputSource(&screen);
      engine.LoadSceneNow("WobbalonPlaBattle");
      bool wasHeld = false;
      std::pair<float, float> last{0, 0};
      int aimFrames = 0, pressFrames = 0;
      while (bot.Battles().empty() || bot.Battles()[0].decideStep < 0) {
        ASSERT_LT(engine.GetTime().StepCount(), 2500);
        engine.RunFrame(1.0f / 60);
        const Input& in = engine.GetInput();
        auto axes = in.ScriptedAxes();
        if (in.Held() && axes) {
          ++pressFrames;
          if (wasHeld && *axes != last) {
            shortestAim = std::min(shortestAim, aimFrames);
            changesEveryFrame += aimFrames == 1;
            aimFrames = 0;
          }
          ++aimFrames;
        } else if (pressFrames > 0) {
          // A press the decision cut short is not the thumb's.
          if (bot.Battles()[0].decideStep < 0) shortestPush = std::min(shortestPush, pressFrames);
          pressFrames = aimFrames = 0;
        }
        wasHeld = in.Held() && axes;
        if (wasHeld) last = *axes;
      }
    }
    fs::remove_all(dir);
    EXPECT_GE(shortestAim, c.steadiestAtLeast);
    EXPECT_GE(shortestPush, c.pushAtLeast);
    EXPECT_EQ(changesEveryFrame > 10, c.style == BattleBot::Style::Expert);
  }
}

}  // namespace
}  // namespace wob
