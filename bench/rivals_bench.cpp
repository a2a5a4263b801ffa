// The play scene with rivals: with three of them chasing, the headless sim runs at least 170
// times faster than real time, and a physics step costs at most 2.4 times a step without them.
// Every figure is over six seeds (six trajectories of the bot and the rivals) and a window of
// 2,000 steps each: one short run is one trajectory, not a figure.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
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
  RivalsGame(int rivals, uint64_t seed) : rivals_(rivals) {
    std::string pattern = (fs::temp_directory_path() / "wob-bench-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    GameOptions options;
    options.storePath = (dir_ / "progress.db").string();
    options.seed = seed;
    game_ = std::make_unique<Game>(options);
    for (const char* key : {"DLevel", "SLevel", "TextLevel"}) game_->store().SetInt(key, 4);
    engine().SetLogToStderr(false);
    bot_ = std::make_unique<Autoplay>(engine(), seed);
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

constexpr uint64_t kSeeds = 6;
constexpr int kWarmFrames = 240;  // past the start, every rival running
constexpr int kWindowSteps = 2000;

// One game run past its start and then for the window (timed): the window's wall time in
// microseconds and its step count.
struct Window {
  double us = 0, steps = 0;
  void Run(benchmark::State& state, int rivals, uint64_t seed) {
    using Clock = std::chrono::steady_clock;
    state.PauseTiming();
    auto game = std::make_unique<RivalsGame>(rivals, seed);
    for (int i = 0; i < kWarmFrames; ++i) game->Frame();
    int before = game->engine().GetTime().StepCount();
    state.ResumeTiming();
    auto t0 = Clock::now();
    while (game->engine().GetTime().StepCount() - before < kWindowSteps) game->Frame();
    us += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    steps += game->engine().GetTime().StepCount() - before;
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
};

// The sim with three rivals (and, to compare, with none): "realtime" is simulated seconds
// per second of the windows, the target 170 or more with three.
void BM_SimWithRivals(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) w.Run(state, state.range(0), seed);
  }
  state.counters["realtime"] = w.steps * 0.02 / (w.us * 1e-6);
}
BENCHMARK(BM_SimWithRivals)->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// The cost of a step of the running stage with 0 and with 3 rivals, the two in turn seed by
// seed so that the shared machine's drift hits both alike; "ratio" is the target's figure
// (2.4 at most).
void BM_StepRivalsAgainstNone(benchmark::State& state) {
  Window none, three;
  for (auto _ : state) {
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      none.Run(state, 0, seed);
      three.Run(state, 3, seed);
    }
  }
  state.counters["us_step_none"] = none.us / none.steps;
  state.counters["us_step_three"] = three.us / three.steps;
  state.counters["ratio"] = (three.us / three.steps) / (none.us / none.steps);
  state.counters["steps"] = none.steps + three.steps;
}
BENCHMARK(BM_StepRivalsAgainstNone)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace wob

BENCHMARK_MAIN();
