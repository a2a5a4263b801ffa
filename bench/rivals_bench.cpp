// The play scene with rivals: with three of them chasing, the headless sim still runs at
// least 200 times faster than real time, and a physics step costs at most 2.5 times a step
// without them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "game/battle/EnemyManager.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// The bot on the play scene from stage 4, with exactly `rivals` rivals on every load.
class RivalsGame {
 public:
  explicit RivalsGame(int rivals) : rivals_(rivals) {
    std::string pattern = (fs::temp_directory_path() / "wob-bench-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    GameOptions options;
    options.storePath = (dir_ / "progress.db").string();
    game_ = std::make_unique<Game>(options);
    for (const char* key : {"DLevel", "SLevel", "TextLevel"}) game_->store().SetInt(key, 4);
    engine().SetLogToStderr(false);
    bot_ = std::make_unique<Autoplay>(engine());
    engine().SetInputSource(bot_.get());
    engine().LoadSceneNow(Game::kPlayScene);
  }
  ~RivalsGame() {
    engine().SetInputSource(nullptr);
    bot_.reset();
    game_.reset();
    fs::remove_all(dir_);
  }
  Engine& engine() { return game_->engine(); }

  void Frame() {
    engine().RunFrame(1.0f / 60);
    // The manager goes with its scene; until the next load has one, look for it.
    if (placedBy_) return;
    GameObject* manager = engine().Find("EnemyManager");
    if (!manager) return;
    auto& em = *manager->GetComponent<EnemyManager>();
    if (em.isNow < 4) return;  // its start, which reads the level, has not run yet
    // It has drawn its own rivals: swap them for the first `rivals_`.
    placedBy_ = manager;
    for (auto& rival : em.enemys) rival->SetActive(false);
    for (int i = 0; i < rivals_; ++i) {
      em.enemys[i]->SetActive(true);
      em.enemys[i]->transform().SetPosition(em.Poses[i * 3]);
    }
  }

 private:
  int rivals_;
  fs::path dir_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<Autoplay> bot_;
  Ref<GameObject> placedBy_;
};

// One simulated minute with three rivals (and, to compare, with none). "realtime" is
// simulated seconds per second: the target is 200 or more with three.
void BM_SimWithRivals(benchmark::State& state) {
  constexpr int kFrames = 60 * 60;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<RivalsGame>(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) game->Frame();
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["realtime"] =
      benchmark::Counter(60.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimWithRivals)
    ->Arg(3)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The cost of a step of the running stage, with 0 and with 3 rivals, after the start.
// Both run in turn in one loop, so the shared machine's drift hits both alike; "ratio" is
// the target's figure (2.5 at most).
void BM_StepRivalsAgainstNone(benchmark::State& state) {
  constexpr int kWarmFrames = 240;  // past the start, every rival running
  constexpr int kFrames = 600;
  using Clock = std::chrono::steady_clock;
  double with = 0, without = 0;
  long steps = 0;
  for (auto _ : state) {
    for (int rivals : {0, 3}) {
      state.PauseTiming();
      auto game = std::make_unique<RivalsGame>(rivals);
      for (int i = 0; i < kWarmFrames; ++i) game->Frame();
      int before = game->engine().GetTime().StepCount();
      state.ResumeTiming();
      auto t0 = Clock::now();
      for (int i = 0; i < kFrames; ++i) game->Frame();
      double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
      int ran = game->engine().GetTime().StepCount() - before;
      state.PauseTiming();
      (rivals == 0 ? without : with) += us / ran;
      if (rivals == 0) steps += ran;
      game.reset();
      state.ResumeTiming();
    }
  }
  state.counters["us_step_none"] = without / state.iterations();
  state.counters["us_step_three"] = with / state.iterations();
  state.counters["ratio"] = with / without;
  state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_StepRivalsAgainstNone)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace wob

BENCHMARK_MAIN();
