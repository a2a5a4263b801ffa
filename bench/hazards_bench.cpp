// The hazards' speed targets: shattering a 2,000-triangle mesh takes under 2 ms, and the
// stage with every hazard keeps the headless sim at least 200 times faster than real time.
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

#include "BenchGame.h"
#include "app/Autoplay.h"
#include "app/Game.h"
#include "game/battle/EnemyManager.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/fx/MeshShatterer.h"
#include "platform/fx/ShatterGeometry.h"
#include "platform/render/MeshRenderer.h"

namespace wob {
namespace {

constexpr int kLastHazardStage = 20;  // the stage with every hazard

// A wavy sheet of exactly 2,000 triangles (a 50 × 20 grid of quads).
MeshPtr Sheet() {
  auto m = std::make_shared<Mesh>();
  constexpr int kW = 50, kH = 20;
  for (int j = 0; j <= kH; ++j) {
    for (int i = 0; i <= kW; ++i) {
      float x = i * 0.1f, y = j * 0.1f;
      m->vertices.push_back({x, y, 0.1f * std::sin(x * 3) * std::cos(y * 2)});
      m->uvs.push_back({x / 5, y / 2});
    }
  }
  for (int j = 0; j < kH; ++j) {
    for (int i = 0; i < kW; ++i) {
      uint32_t a = j * (kW + 1) + i, b = a + 1, c = a + kW + 1, d = c + 1;
      m->indices.insert(m->indices.end(), {a, b, d, a, d, c});
    }
  }
  return m;
}

// Cutting the mesh alone, as the shatterer does for each renderer.
void BM_CutPieces2000(benchmark::State& state) {
  MeshPtr m = Sheet();
  for (auto _ : state) {
    auto pieces = CutPieces(m->vertices, m->uvs, m->indices, 14, 0.1f, 7);
    benchmark::DoNotOptimize(pieces);
  }
}
BENCHMARK(BM_CutPieces2000)->Unit(benchmark::kMicrosecond);

// The whole shatter of a 2,000-triangle object: cut, shards made with their bodies and
// colliders, the object removed. The target is under 2 ms.
void BM_Shatter2000(benchmark::State& state) {
  BenchGame game;
  Engine& engine = game.engine();
  engine.LoadSceneNow(Game::kPlayScene);
  MeshPtr m = Sheet();
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GameObject& target = engine.CreateObject("Target");
    target.transform().SetPosition({0, 50, 0});
    target.AddComponent<MeshRenderer>().SetMesh(m);
    state.ResumeTiming();
    made = MeshShatterer::Shatter(target, {0, 50, -1}, Vec3::Forward());
    state.PauseTiming();
    engine.RunFrame(1.0f / 60);  // the shards join the world; not part of the shatter
    state.ResumeTiming();
  }
  state.counters["shards"] = made;
}
BENCHMARK(BM_Shatter2000)->Unit(benchmark::kMicrosecond)->Iterations(200);

// One simulated minute of the bot on the stage with every hazard, from a store set to it,
// with the stage's rivals (1) or with none (0), so the hazards' own cost shows.
// "realtime" is simulated seconds per second: the target is 200 or more.
void BM_SimHazardStage(benchmark::State& state) {
  constexpr int kFrames = 60 * 60;
  bool rivals = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<BenchGame>();
    game->game().store().SetInt("DLevel", kLastHazardStage);
    Engine& engine = game->engine();
    Autoplay bot(engine);
    engine.SetInputSource(&bot);
    engine.LoadSceneNow(Game::kPlayScene);
    state.ResumeTiming();
    Ref<GameObject> cleared;
    for (int i = 0; i < kFrames; ++i) {
      engine.RunFrame(1.0f / 60);
      GameObject* manager = rivals ? nullptr : engine.Find("EnemyManager");
      if (!manager || manager == cleared.get()) continue;
      cleared = manager;  // each load places its rivals anew: take them off again
      for (auto& rival : manager->GetComponent<EnemyManager>()->enemys) rival->SetActive(false);
    }
    state.PauseTiming();
    engine.SetInputSource(nullptr);
    game.reset();
    state.ResumeTiming();
  }
  state.counters["realtime"] =
      benchmark::Counter(60.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimHazardStage)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace wob

BENCHMARK_MAIN();
