#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob::test {

// A game fixture: a real store in a fresh temp dir, the Bullet world, a captured trace and an
// optional input script, over the scenes in tests/fixtures/game.
class GameHarness {
 public:
  // The store lives in a fresh temp dir, or at `storePath` (kept afterwards) when given.
  explicit GameHarness(const std::string& storePath = "");
  ~GameHarness();

  Engine& engine() { return *engine_; }
  Store& store() { return *store_; }

  // Reopens the engine over the same store, as a fresh launch does.
  void Relaunch();
  void Load(const std::string& scene);
  // Runs 1/60 s frames until `steps` more physics steps have run.
  void Steps(int steps);
  void Frames(int frames);
  // The finger, as the next frame samples it: down with the stick at (hx, vy), or up.
  void Press(float hx = 0, float vy = 0);
  void Release();

  int Step() const { return engine_->GetTime().StepCount(); }
  GameObject& Object(const std::string& name);
  template <class T>
  T& Get(const std::string& name) {
    T* c = Object(name).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + name);
    return *c;
  }

  // Analytics events in the trace so far, as {"name", "params", "step"} records.
  std::vector<nlohmann::json> Events(const std::string& name = "") const;
  std::vector<std::string> Logs() const;
  std::vector<std::string> Scenes() const;
  // The parameters of an event as an object, for lookups by name.
  static nlohmann::json Params(const nlohmann::json& event);

 private:
  void Build();
  std::filesystem::path dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Engine> engine_;
  class Finger : public InputSource {
   public:
    void Sample(Input& input, int nextStep) override;
    PointerState pointer{false, 540, 960};
    std::pair<float, float> axes{0, 0};
  };
  Finger finger_;
};

}  // namespace wob::test
