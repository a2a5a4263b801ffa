#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

// Pins its object on a target, every frame.
class HandKotei : public Component {
 public:
  Ref<GameObject> target;

  void OnFrame() override;
};

}  // namespace wob
