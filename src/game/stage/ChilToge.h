#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class MeshRenderer;
class PlayerController;
class SoundController;

// A spike of a spiky figure: each time its object enters a snow or hall trigger it throws a
// "Fire" effect where it is. No cool-down: every entry throws a new one.
class ChilToge : public Component {
 public:
  int buffer = 0;  // counts steps while isHit is 1
  Vec3 iniSca;     // own local scale at start
  int isHit = 0;   // while 0 entries throw; no code sets it
  Ref<MeshRenderer> mr;
  Ref<PlayerController> pc;
  Ref<SoundController> sc;

  void OnStart() override;
  void OnStep() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace wob
