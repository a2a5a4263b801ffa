#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Store.h"

namespace wob::test {

// The fixture folders the game tests run on.
inline const std::string kGameFixtures = WOB_FIXTURES "/game";
inline const std::string kBubbleFixtures = WOB_FIXTURES "/bubble";
inline const std::string kReactionFixtures = WOB_FIXTURES "/reactions";
inline const std::string kHazardFixtures = WOB_FIXTURES "/hazards";

// The game as a test drives it: an engine over a data folder with a real store, the Bullet
// world, a captured trace and a finger the test moves.
class GameContext {
 public:
  // Loads `scene` at once unless it is empty. The store lives in a fresh temp dir, or at
  // `storePath` (kept afterwards) when given.
  explicit GameContext(std::string data = kGameFixtures, const std::string& scene = "",
                       const std::string& storePath = "");
  ~GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  Engine& engine() { return *engine_; }
  Store& store() { return *store_; }

  // Reopens the engine over the same store, as a fresh launch does; nothing is loaded.
  void Relaunch();
  void Load(const std::string& scene);
  // Frames one physics step long: one Frame() is one step followed by one frame, so the
  // step of a frame sees the input of the frame before.
  void Frame(int count = 1);
  // Frames of 1/60 s, as the game runs them: a count of frames, or until `steps` more
  // physics steps have run.
  void Frames(int frames);
  void Steps(int steps);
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
  // Live (not destroyed) root objects of that name.
  int CountRoots(const std::string& name) const;

  // Analytics events in the trace so far, as {"name", "params", "step"} records.
  std::vector<nlohmann::json> Events(const std::string& name = "") const;
  std::vector<std::string> Logs() const;
  std::vector<std::string> Scenes() const;
  // The parameters of an event as an object, for lookups by name.
  static nlohmann::json Params(const nlohmann::json& event);

 private:
  void Build();
  std::vector<nlohmann::json> Captured(const std::string& kind) const;

  class Finger : public InputSource {
   public:
    void Sample(Input& input, int nextStep) override;
    PointerState pointer{false, 540, 960};
    std::pair<float, float> axes{0, 0};
  };

  std::string data_;
  std::optional<TempDir> dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Engine> engine_;
  Finger finger_;
};

}  // namespace wob::test
