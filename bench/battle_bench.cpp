// A battle in the headless sim: the arena, two fighters and the bot, from the start through
// the fight to the request of the play scene, runs at least 200 times faster than real time.
// The scene load is timed apart ("load_ms").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchGame.h"
#include "app/Autoplay.h"
#include "game/battle/BattleManager.h"
#include "platform/Engine.h"
#include "platform/ui/ScreenInput.h"

namespace wob {
namespace {

constexpr const char* kBattleScene = "WobbalonPlaBattle";

// Whole battles, one after another, with the player in the skin given (0 plain, 4 spiky, 7
// with the speed sphere). "realtime" is simulated seconds per second (≥ 200); "steps" the
// physics steps a battle took on average, "decided" the share that ended in a decision (all
// of them should).
void BM_Battle(benchmark::State& state) {
  long steps = 0, decided = 0;
  double loadMs = 0;  // the scene load, timed apart
  for (auto _ : state) {
    state.PauseTiming();
    auto bench = std::make_unique<BenchGame>();
    Engine& engine = bench->engine();
    engine.GetStore().SetInt("Skin", static_cast<int>(state.range(0)));
    Autoplay bot(engine, static_cast<uint64_t>(state.iterations() + 1));
    // The bot's finger reaches the start control as it does in `sim`.
    ScreenInput screen(engine, bot);
    engine.SetInputSource(&screen);
    engine.GetRandom().Seed(static_cast<uint64_t>(state.iterations() + 1));
    auto t0 = std::chrono::steady_clock::now();
    engine.LoadSceneNow(kBattleScene);
    loadMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.ResumeTiming();
    int before = engine.GetTime().StepCount();
    while (engine.GetTime().StepCount() - before < 6000) {
      engine.RunFrame(1.0f / 60);
      GameObject* o = engine.Find("BattleManager");
      auto* bm = o ? o->GetComponent<BattleManager>() : nullptr;
      if (!bm) break;
      if (bm->isFin >= BattleManager::kLeaveAfter) {
        ++decided;
        break;
      }
    }
    state.PauseTiming();
    steps += engine.GetTime().StepCount() - before;
    engine.SetInputSource(nullptr);
    bench.reset();
    state.ResumeTiming();
  }
  state.counters["load_ms"] = loadMs / static_cast<double>(state.iterations());
  state.counters["decided"] =
      static_cast<double>(decided) / static_cast<double>(state.iterations());
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(steps) * 0.02, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Battle)
    ->Arg(0)
    ->Arg(4)
    ->Arg(7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
}  // namespace wob

BENCHMARK_MAIN();
