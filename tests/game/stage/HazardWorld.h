#pragma once

#include <functional>
#include <string>

#include "game/GameContext.h"

namespace wob::test {

// The hazards fixture: a one-body player figure (torso on layer 6, kinematic bubble on 3),
// rival colliders on 7 and 8, loose probes on 3 and 6, and one of each hazard and prop in a
// row along x. Objects are moved by teleporting them; one Frame is one physics step.
class HazardWorld : public GameContext {
 public:
  // `beforeStart` may change the loaded scene before any component starts.
  explicit HazardWorld(const std::function<void(HazardWorld&)>& beforeStart = nullptr)
      : GameContext(kHazardFixtures, "Hazards") {
    if (beforeStart) beforeStart(*this);
    Frame();
  }

  // Puts `who` at `where`'s position (plus an offset) and runs a step.
  void Into(const std::string& who, const std::string& where, Vec3 offset = Vec3::Zero());
  // Puts `who` back far from everything and runs a step.
  void Out(const std::string& who);
  Vec3 Velocity(const std::string& body);
  int Events(const std::string& name);
  int Logs(const std::string& text);
  // Live shards of shattered objects.
  int Shards() const;
  // Destroyed, or already freed at the end of its frame.
  static bool Gone(const Ref<GameObject>& o) { return !o || o->IsDestroyed(); }
};

}  // namespace wob::test
