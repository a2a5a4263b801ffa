// Generated looks must not cost a load: the 60 x 40 terrain with its collider builds in under
// 1 ms, and the play scene on a stage with terrain and scatter still loads in under 50 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchGame.h"
#include "app/Game.h"
#include "game/stage/AutoGenerateFloor.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/physics/PhysicsFactory.h"

namespace wob {
namespace {

// Mesh, normals, collider and the physics shape behind it: a terrain object is made, started
// and stepped once (Bullet builds the triangle tree then), then destroyed.
void BM_TerrainWithCollider(benchmark::State& state) {
  BenchGame bench;
  Engine& engine = bench.engine();
  engine.LoadSceneNow(Game::kPlayScene);
  engine.RunFrame(Time::kFixedStep);
  size_t vertices = 0;
  for (auto _ : state) {
    GameObject& o = engine.CreateObject("Terrain");
    o.transform().SetPosition({-150, -200, -60});
    auto& floor = o.AddComponent<AutoGenerateFloor>();
    engine.RunFrame(Time::kFixedStep);
    vertices = floor.GetMesh()->vertices.size();
    state.PauseTiming();
    engine.Destroy(o);
    engine.RunFrame(Time::kFixedStep);
    state.ResumeTiming();
  }
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_TerrainWithCollider)->Unit(benchmark::kMicrosecond);

// The mesh alone: positions, texture coordinates, triangles and normals.
void BM_TerrainMesh(benchmark::State& state) {
  AutoGenerateFloor floor;
  for (auto _ : state) benchmark::DoNotOptimize(floor.BuildMesh());
}
BENCHMARK(BM_TerrainMesh)->Unit(benchmark::kMicrosecond);

// The same step without a terrain, to read the figure above net of the frame itself.
void BM_FrameWithoutTerrain(benchmark::State& state) {
  BenchGame bench;
  Engine& engine = bench.engine();
  engine.LoadSceneNow(Game::kPlayScene);
  engine.RunFrame(Time::kFixedStep);
  for (auto _ : state) engine.RunFrame(Time::kFixedStep);
}
BENCHMARK(BM_FrameWithoutTerrain)->Unit(benchmark::kMicrosecond);

// A load of the play scene showing a stage with terrain and scatter (stage 5: stones).
void BM_LoadStageWithTerrainAndScatter(benchmark::State& state) {
  BenchGame bench;
  bench.game().store().SetInt("DLevel", static_cast<int>(state.range(0)));
  Engine& engine = bench.engine();
  for (auto _ : state) {
    engine.LoadSceneNow(Game::kPlayScene);
    engine.RunFrame(Time::kFixedStep);
  }
}
BENCHMARK(BM_LoadStageWithTerrainAndScatter)->Arg(5)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wob

BENCHMARK_MAIN();
