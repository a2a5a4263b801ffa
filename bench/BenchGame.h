#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "app/Game.h"
#include "platform/Engine.h"

namespace wob {

// A game over a fresh store in its own temp dir, as `wobbalon sim` makes one.
class BenchGame {
 public:
  BenchGame() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wob-bench-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    GameOptions options;
    options.storePath = (dir_ / "progress.db").string();
    game_ = std::make_unique<Game>(options);
    game_->engine().SetLogToStderr(false);
  }
  ~BenchGame() {
    game_.reset();
    std::filesystem::remove_all(dir_);
  }
  Game& game() { return *game_; }
  Engine& engine() { return game_->engine(); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Game> game_;
};

}  // namespace wob
