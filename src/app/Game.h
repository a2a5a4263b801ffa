#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backends/local/LocalSdks.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {

struct GameOptions {
  std::string dataDir = WOB_DATA_DIR;
  std::string storePath;  // required
  uint64_t seed = 1;
  std::string ads = "fill";  // fill | nofill | flaky
  bool offline = false;
  bool simulated = true;  // headless: ads close themselves
};

// The store, the engine and every back end wired together: what `play` and `sim` share.
class Game {
 public:
  static constexpr const char* kPlayScene = "WobbalonPlayVer1.07";
  static constexpr const char* kFallbackScene = "Sandbox";

  explicit Game(const GameOptions& options);
  ~Game();

  Engine& engine() { return *engine_; }
  Store& store() { return *store_; }
  // The play scene, or the small sandbox while the play scene is absent.
  std::string StartScene() const;

 private:
  std::unique_ptr<Store> store_;
  std::unique_ptr<Engine> engine_;
  LocalSdks sdks_;
};

}  // namespace wob
