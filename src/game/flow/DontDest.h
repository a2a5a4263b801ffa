#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

// Keeps its object alive across scene loads, one instance at a time.
class DontDest : public Component {
 public:
  static Ref<DontDest> instance;  // the live instance, or empty

  void OnCreate() override;
};

}  // namespace wob
