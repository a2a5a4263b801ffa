// A battle in the headless sim: the arena, two fighters and the bot, from the load through
// the fight to the request of the play scene, runs at least 200 times faster than real time.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchGame.h"
#include "app/Autoplay.h"
#include "game/battle/BattleManager.h"
#include "platform/Engine.h"

namespace wob {
namespace {

constexpr const char* kBattleScene = "WobbalonPlaBattle";

// Whole battles, one after another. "realtime" is simulated seconds per second (≥ 200);
// "steps" the physics steps a battle took on average.
void BM_Battle(benchmark::State& state) {
  long steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto bench = std::make_unique<BenchGame>();
    Engine& engine = bench->engine();
    Autoplay bot(engine, static_cast<uint64_t>(state.iterations() + 1));
    engine.SetInputSource(&bot);
    engine.GetRandom().Seed(static_cast<uint64_t>(state.iterations() + 1));
    state.ResumeTiming();
    engine.LoadSceneNow(kBattleScene);
    int before = engine.GetTime().StepCount();
    while (engine.GetTime().StepCount() - before < 6000) {
      engine.RunFrame(1.0f / 60);
      GameObject* o = engine.Find("BattleManager");
      auto* bm = o ? o->GetComponent<BattleManager>() : nullptr;
      if (!bm || bm->isFin >= BattleManager::kLeaveAfter) break;
    }
    state.PauseTiming();
    steps += engine.GetTime().StepCount() - before;
    engine.SetInputSource(nullptr);
    bench.reset();
    state.ResumeTiming();
  }
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(steps) * 0.02, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Battle)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace wob

BENCHMARK_MAIN();
