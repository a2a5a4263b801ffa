/*
 * Moves objects of the hazards fixture about and counts what the engine's trace captured, so that
 * tests can put a body into a hazard and read the outcome after one step.
 */
#include "game/stage/HazardWorld.h"

#include "platform/physics/Rigidbody.h"

namespace wob::test {

void HazardWorld::Into(const std::string& who, const std::string& where, Vec3 offset) {
  Object(who).transform().SetPosition(Object(where).transform().Position() + offset);
  Frame();
}

void HazardWorld::Out(const std::string& who) {
  Object(who).transform().SetPosition(Vec3(-100, 0, -100));
  // The speed gained at a hazard is dropped, or the body would drift on from its parking place.
  if (auto* rb = Object(who).GetComponent<Rigidbody>()) rb->SetVelocity(Vec3::Zero());
  Frame();
}

Vec3 HazardWorld::Velocity(const std::string& body) {
  return Get<Rigidbody>(body).Velocity();
}

// Counts over the whole captured trace, not since the last call.
int HazardWorld::Events(const std::string& name) {
  int n = 0;
  for (const auto& r : engine().GetTrace().Captured()) {
    n += r.value("kind", "") == "event" && r.value("name", "") == name;
  }
  return n;
}

int HazardWorld::Logs(const std::string& text) {
  int n = 0;
  for (const auto& r : engine().GetTrace().Captured()) {
    n += r.value("kind", "") == "log" && r.value("text", "") == text;
  }
  return n;
}

int HazardWorld::Shards() const {
  return CountRoots("Shard");
}

}  // namespace wob::test
