/*
 * Wires a game together from its options and takes it apart again. The engine holds a raw pointer
 * to the store, so the store is opened first and freed last.
 */
#include "app/Game.h"

#include "backends/local/LocalSdks.h"
#include "platform/SceneLoader.h"
#include "platform/physics/PhysicsFactory.h"

namespace wob {

Game::Game(const GameOptions& options)
    : store_(Store::Open(options.storePath)),
      engine_(std::make_unique<Engine>(options.dataDir, store_.get())) {
  engine_->GetRandom().Seed(options.seed);
  engine_->SetInternetReachable(!options.offline);
  engine_->SetPhysics(CreateBulletWorld(*engine_));
  LocalSdkOptions sdk;
  sdk.fill = ParseFillMode(options.ads);
  sdk.offline = options.offline;
  sdk.simulated = options.simulated;
  sdk.seed = options.seed;
  sdk.storePath = options.storePath;
  sdks_ = InstallLocalSdks(*engine_, sdk);
}

// Members are destroyed after this body, so sdks_ goes last, when engine and store are already
// gone.
Game::~Game() {
  // Components may touch the store while they are torn down.
  engine_.reset();
  store_.reset();
}

std::string Game::StartScene() const {
  return engine_->Loader().HasScene(kPlayScene) ? kPlayScene : kFallbackScene;
}

}  // namespace wob
