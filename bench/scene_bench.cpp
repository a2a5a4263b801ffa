// The engine's object bookkeeping: a scene of 300,000 objects loads and unloads in well under a
// second (each object adopted and freed in constant time), flat or all under one parent, and
// 100,000 siblings destroyed one by one go in one frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Engine.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

constexpr int kObjects = 300000;

// A data folder with "Flat" (every object at the top), "Deep" (every object under one
// parent) and "Empty".
const std::string& DataDir() {
  static const std::string dir = [] {
    std::string pattern = (fs::temp_directory_path() / "wob-scene-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    fs::create_directories(pattern + "/scenes");
    std::string objects;
    objects.reserve(kObjects * 16);
    for (int i = 0; i < kObjects; ++i)
      objects += (i ? ",{\"name\":\"o" : "{\"name\":\"o") + std::to_string(i) + "\"}";
    std::ofstream(pattern + "/scenes/Flat.json") << "{\"objects\": [" << objects << "]}";
    std::ofstream(pattern + "/scenes/Deep.json")
        << "{\"objects\": [{\"name\": \"Root\", \"children\": [" << objects << "]}]}";
    std::ofstream(pattern + "/scenes/Empty.json") << R"({"objects": []})";
    return pattern;
  }();
  return dir;
}

void BM_LoadAndUnload300k(benchmark::State& state) {
  const char* scene = state.range(0) == 0 ? "Flat" : "Deep";
  Engine engine(DataDir(), nullptr);
  engine.SetLogToStderr(false);
  engine.LoadSceneNow(scene);  // the file is parsed once; the builds are what is timed
  engine.LoadSceneNow("Empty");
  for (auto _ : state) {
    engine.LoadSceneNow(scene);
    engine.LoadSceneNow("Empty");
  }
  state.counters["objects"] = kObjects;
}
BENCHMARK(BM_LoadAndUnload300k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Destroy100kSiblingsOneByOne(benchmark::State& state) {
  Engine engine(DataDir(), nullptr);
  engine.SetLogToStderr(false);
  for (auto _ : state) {
    state.PauseTiming();
    GameObject& root = engine.CreateObject("Root");
    for (int i = 0; i < 100000; ++i) engine.CreateObject("c", &root);
    state.ResumeTiming();
    for (Transform* c : root.transform().Children()) engine.Destroy(c->gameObject());
    engine.RunFrame(1.0f / 60);
    engine.Destroy(root);
    engine.RunFrame(1.0f / 60);
  }
}
BENCHMARK(BM_Destroy100kSiblingsOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wob

BENCHMARK_MAIN();
