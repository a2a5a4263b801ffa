/*
 * Gives a test a whole engine with physics, a scripted finger and a captured trace, to be driven
 * frame by frame. Build makes the engine over the store, Press and Release only set the finger,
 * and the frames run afterwards let the engine sample it. What happened is read back from the
 * trace through Captured, on which Events, Logs and Scenes rest.
 */
#include "game/GameContext.h"

#include "platform/Time.h"
#include "platform/physics/PhysicsFactory.h"

namespace wob::test {

GameContext::GameContext(std::string data, const std::string& scene, const std::string& storePath)
    : data_(std::move(data)) {
  // Without a path the store gets a temporary folder, which must exist before the store is opened
  // in it.
  if (storePath.empty()) dir_.emplace("wob-game");
  store_ = Store::Open(storePath.empty() ? *dir_ / "progress.db" : storePath);
  Build();
  if (!scene.empty()) Load(scene);
}

GameContext::~GameContext() {
  // The engine holds a plain pointer to the store, so it goes first.
  engine_.reset();
  store_.reset();
}

void GameContext::Build() {
  // The old engine still points at the finger and the store, so it is gone before either is used
  // anew.
  engine_.reset();
  finger_ = Finger();
  engine_ = std::make_unique<Engine>(data_, store_.get());
  engine_->SetLogToStderr(false);
  engine_->GetTrace().SetCapture(true);
  engine_->SetPhysics(CreateBulletWorld(*engine_));
  engine_->SetInputSource(&finger_);
}

// The store carries over, but no scene is loaded and objects of the old engine are gone.
void GameContext::Relaunch() {
  Build();
}

void GameContext::Load(const std::string& scene) {
  engine_->LoadSceneNow(scene);
}

void GameContext::Frame(int count) {
  for (int i = 0; i < count; ++i) engine_->RunFrame(Time::kFixedStep);
}

void GameContext::Frames(int frames) {
  for (int i = 0; i < frames; ++i) engine_->RunFrame(1.0f / 60);
}

void GameContext::Steps(int steps) {
  // Counts steps, not frames: a frame may advance Step() by none or by several.
  int until = Step() + steps;
  while (Step() < until) engine_->RunFrame(1.0f / 60);
}

void GameContext::Finger::Sample(Input& input, int) {
  input.SetScriptedAxes(pointer.down ? std::optional(axes) : std::nullopt);
  input.Feed(pointer);
}

void GameContext::Press(float hx, float vy) {
  finger_.pointer.down = true;
  finger_.axes = {hx, vy};
}

void GameContext::Release() {
  finger_.pointer.down = false;
}

GameObject& GameContext::Object(const std::string& name) {
  GameObject* o = engine_->Find(name);
  if (!o) o = engine_->FindPath(name);
  if (!o) throw std::runtime_error("no object " + name);
  return *o;
}

int GameContext::CountRoots(const std::string& name) const {
  int n = 0;
  for (GameObject* o : engine_->Roots()) {
    if (o->Name() == name && !o->IsDestroyed()) ++n;
  }
  return n;
}

std::vector<nlohmann::json> GameContext::Captured(const std::string& kind) const {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& r : engine_->GetTrace().Captured()) {
    if (r.value("kind", "") == kind) out.push_back(r);
  }
  return out;
}

std::vector<nlohmann::json> GameContext::Events(const std::string& name) const {
  std::vector<nlohmann::json> out;
  for (nlohmann::json& r : Captured("event")) {
    // Moving is fine, as Captured returned copies.
    if (name.empty() || r.value("name", "") == name) out.push_back(std::move(r));
  }
  return out;
}

std::vector<std::string> GameContext::Logs() const {
  std::vector<std::string> out;
  for (const nlohmann::json& r : Captured("log")) out.push_back(r.value("text", ""));
  return out;
}

std::vector<std::string> GameContext::Scenes() const {
  std::vector<std::string> out;
  for (const nlohmann::json& r : Captured("scene")) out.push_back(r.value("name", ""));
  return out;
}

nlohmann::json GameContext::Params(const nlohmann::json& event) {
  nlohmann::json o = nlohmann::json::object();
  // Turns pairs into an object: [["level", 3]] becomes {"level": 3}. A repeated key keeps its last
  // value.
  for (const auto& kv : event.at("params")) o[kv.at(0).get<std::string>()] = kv.at(1);
  return o;
}

}  // namespace wob::test
