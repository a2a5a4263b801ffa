#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/ButtonAction.h"

namespace wob {

// A screen control. A press sounds its tap and runs its wired operations in order.
class Button : public Component {
 public:
  std::vector<ButtonAction> onClick;
  bool interactable = true;
  ClipName sound = "click";  // "" for a silent control
  float volume = 0.5f;

  // False when the control is inactive or not interactable.
  bool Press();
};

}  // namespace wob
