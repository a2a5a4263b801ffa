#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/ui/ButtonAction.h"

namespace wob {

// A screen control. A press runs its wired operations in order.
class Button : public Component {
 public:
  std::vector<ButtonAction> onClick;
  bool interactable = true;

  // False when the control is inactive or not interactable.
  bool Press();
};

}  // namespace wob
