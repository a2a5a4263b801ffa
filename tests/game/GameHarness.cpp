/*
 * Builds a complete engine over a real store and drives it frame by frame for the game tests.
 * Build creates the engine and turns on trace capture before a scene is loaded, so creation logs
 * are kept too. Press and Release only change the finger's state, which the engine reads through
 * Sample when a later frame runs. Events, Logs and Scenes filter the same captured trace, which
 * starts anew with each Build. The engine holds plain pointers to the store and the finger, so it
 * has to be destroyed before the store.
 */
#include "game/GameHarness.h"

#include <stdlib.h>

#include <stdexcept>

#include "platform/physics/PhysicsFactory.h"

namespace wob::test {

namespace fs = std::filesystem;

GameHarness::GameHarness(const std::string& storePath) {
  if (storePath.empty()) {
    std::string pattern = (fs::temp_directory_path() / "wob-game-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    dir_ = mkdtemp(pattern.data());
  }
  store_ = Store::Open(storePath.empty() ? (dir_ / "progress.db").string() : storePath);
  Build();
}

GameHarness::~GameHarness() {
  engine_.reset();
  store_.reset();
  // `dir_` stays empty when the caller named a store, and that file is then left alone.
  if (!dir_.empty()) fs::remove_all(dir_);
}

void GameHarness::Build() {
  // The old engine goes first, so two engines are not open on the one store at the same time.
  engine_.reset();
  finger_ = Finger();
  engine_ = std::make_unique<Engine>(WOB_FIXTURES "/game", store_.get());
  engine_->SetLogToStderr(false);
  engine_->GetTrace().SetCapture(true);
  engine_->SetPhysics(CreateBulletWorld(*engine_));
  engine_->SetInputSource(&finger_);
}

void GameHarness::Relaunch() {
  Build();
}

void GameHarness::Load(const std::string& scene) {
  engine_->LoadSceneNow(scene);
}

void GameHarness::Steps(int steps) {
  // A frame need not run exactly one physics step, so the target is a step count. A frame that
  // runs several may pass it.
  int until = Step() + steps;
  while (Step() < until) engine_->RunFrame(1.0f / 60);
}

void GameHarness::Frames(int frames) {
  for (int i = 0; i < frames; ++i) engine_->RunFrame(1.0f / 60);
}

void GameHarness::Finger::Sample(Input& input, int) {
  // With the finger up there are no scripted axes at all, which is different from a stick held at
  // (0, 0).
  input.SetScriptedAxes(pointer.down ? std::optional(axes) : std::nullopt);
  input.Feed(pointer);
}

void GameHarness::Press(float hx, float vy) {
  finger_.pointer.down = true;
  finger_.axes = {hx, vy};
}

void GameHarness::Release() {
  finger_.pointer.down = false;
}

GameObject& GameHarness::Object(const std::string& name) {
  GameObject* o = engine_->Find(name);
  // Plain names are tried first, then paths such as "Figure/Body".
  if (!o) o = engine_->FindPath(name);
  if (!o) throw std::runtime_error("no object " + name);
  return *o;
}

std::vector<nlohmann::json> GameHarness::Events(const std::string& name) const {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& r : engine_->GetTrace().Captured()) {
    if (r.value("kind", "") == "event" && (name.empty() || r.value("name", "") == name)) {
      out.push_back(r);
    }
  }
  return out;
}

std::vector<std::string> GameHarness::Logs() const {
  std::vector<std::string> out;
  for (const nlohmann::json& r : engine_->GetTrace().Captured()) {
    if (r.value("kind", "") == "log") out.push_back(r.value("text", ""));
  }
  return out;
}

std::vector<std::string> GameHarness::Scenes() const {
  std::vector<std::string> out;
  for (const nlohmann::json& r : engine_->GetTrace().Captured()) {
    if (r.value("kind", "") == "scene") out.push_back(r.value("name", ""));
  }
  return out;
}

nlohmann::json GameHarness::Params(const nlohmann::json& event) {
  nlohmann::json o = nlohmann::json::object();
  // Parameters are recorded as pairs to keep their order: [["Stage",5]] becomes {"Stage":5}. If a
  // name came twice, the later value would win.
  for (const auto& kv : event.at("params")) o[kv.at(0).get<std::string>()] = kv.at(1);
  return o;
}

}  // namespace wob::test
