#include "app/Game.h"

#include "platform/SceneLoader.h"

namespace wob {

Game::Game(const GameOptions& options)
    : store_(Store::Open(options.storePath)),
      engine_(std::make_unique<Engine>(options.dataDir, store_.get())) {
  engine_->GetRandom().Seed(options.seed);
  engine_->SetInternetReachable(!options.offline);
}

Game::~Game() {
  // Components may touch the store while they are torn down.
  engine_.reset();
  store_.reset();
}

std::string Game::StartScene() const {
  return engine_->Loader().HasScene(kPlayScene) ? kPlayScene : kFallbackScene;
}

}  // namespace wob
