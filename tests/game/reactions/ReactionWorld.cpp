/*
 * Builds the engine and its helpers in the order they depend on each other, and gives tests frame
 * stepping and object lookup on top.
 */
#include "game/reactions/ReactionWorld.h"

#include <stdlib.h>

#include "platform/Time.h"
#include "platform/physics/PhysicsFactory.h"

namespace wob::test {

namespace fs = std::filesystem;

ReactionWorld::ReactionWorld(const std::string& scene, const std::string& dataDir) {
  std::string pattern = (fs::temp_directory_path() / "wob-reactions-XXXXXX").string();
  dir_ = mkdtemp(pattern.data());
  store_ = Store::Open((dir_ / "progress.db").string());
  engine_ =
      std::make_unique<Engine>(dataDir.empty() ? WOB_FIXTURES "/reactions" : dataDir, store_.get());
  // Capture and physics are set up before the scene loads.
  engine_->SetLogToStderr(false);
  engine_->GetTrace().SetCapture(true);
  engine_->SetPhysics(CreateBulletWorld(*engine_));
  engine_->SetInputSource(&touch_);
  engine_->LoadSceneNow(scene);
}

ReactionWorld::~ReactionWorld() {
  // The engine holds a raw pointer to the store, so it goes first; the folder goes last, once the
  // store is closed.
  engine_.reset();
  store_.reset();
  fs::remove_all(dir_);
}

void ReactionWorld::Frame(int count) {
  for (int i = 0; i < count; ++i) engine_->RunFrame(Time::kFixedStep);
}

// A plain name wins over a path. A miss throws, so callers get a valid reference.
GameObject& ReactionWorld::Object(const std::string& name) {
  GameObject* o = engine_->Find(name);
  if (!o) o = engine_->FindPath(name);
  if (!o) throw std::runtime_error("no object " + name);
  return *o;
}

int ReactionWorld::CountRoots(const std::string& name) const {
  int n = 0;
  for (GameObject* o : engine_->Roots()) {
    if (o->Name() == name && !o->IsDestroyed()) ++n;
  }
  return n;
}

}  // namespace wob::test
