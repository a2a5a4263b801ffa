/*
 * Runs an engine with Bullet physics over fixture scenes and a store in its own temporary
 * directory, so no progress carries over between instances. Time moves only through Frame(), in
 * whole physics steps.
 */
#include "game/player/BubbleWorld.h"

#include <stdlib.h>

#include <stdexcept>

#include "platform/Time.h"
#include "platform/physics/PhysicsFactory.h"

namespace wob::test {

namespace fs = std::filesystem;

BubbleWorld::BubbleWorld(const std::string& scene) {
  std::string pattern = (fs::temp_directory_path() / "wob-bubble-XXXXXX").string();
  dir_ = mkdtemp(pattern.data());
  store_ = Store::Open((dir_ / "progress.db").string());
  engine_ = std::make_unique<Engine>(WOB_FIXTURES "/bubble", store_.get());
  engine_->SetLogToStderr(false);
  engine_->GetTrace().SetCapture(true);
  engine_->SetPhysics(CreateBulletWorld(*engine_));
  engine_->SetInputSource(&finger_);
  engine_->LoadSceneNow(scene);
}

BubbleWorld::~BubbleWorld() {
  // The engine holds a raw pointer to the store, so it is destroyed first; the directory goes
  // last, after the store whose file lies in it.
  engine_.reset();
  store_.reset();
  fs::remove_all(dir_);
}

void BubbleWorld::Frame(int count) {
  for (int i = 0; i < count; ++i) engine_->RunFrame(Time::kFixedStep);
}

GameObject& BubbleWorld::Object(const std::string& name) {
  GameObject* o = engine_->Find(name);
  if (!o) o = engine_->FindPath(name);
  if (!o) throw std::runtime_error("no object " + name);
  return *o;
}

}  // namespace wob::test
