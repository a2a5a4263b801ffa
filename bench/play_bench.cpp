// The play scene's two speed targets: a load fits inside the 0.5 s fade with room to spare
// (under 50 ms), and the headless sim runs at least 200 times faster than real time.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchGame.h"
#include "app/Autoplay.h"
#include "app/Game.h"
#include "platform/Engine.h"
#include "platform/Time.h"

namespace wob {
namespace {

// Parse, build and wake the play scene, bodies and joints included (the previous copy is
// unloaded first, as a reload does).
void BM_LoadPlayScene(benchmark::State& state) {
  BenchGame game;
  Engine& engine = game.engine();
  for (auto _ : state) {
    engine.LoadSceneNow(Game::kPlayScene);
    // The first step brings the bodies into the physics world.
    engine.RunFrame(Time::kFixedStep);
  }
}
BENCHMARK(BM_LoadPlayScene)->Unit(benchmark::kMillisecond);

// One simulated minute of the bot playing from a fresh store, at the sim's 60 frames a
// second. "realtime" is simulated seconds per second of CPU: the target is 200 or more.
void BM_SimPlayScene(benchmark::State& state) {
  constexpr int kFrames = 60 * 60;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<BenchGame>();
    Engine& engine = game->engine();
    Autoplay bot(engine);
    engine.SetInputSource(&bot);
    engine.LoadSceneNow(Game::kPlayScene);
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) engine.RunFrame(1.0f / 60);
    state.PauseTiming();
    engine.SetInputSource(nullptr);
    game.reset();
    state.ResumeTiming();
  }
  state.counters["realtime"] =
      benchmark::Counter(60.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimPlayScene)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace wob

BENCHMARK_MAIN();
