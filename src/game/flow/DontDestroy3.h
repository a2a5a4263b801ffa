#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

// Keeps its object alive across scene loads, one instance at a time.
class DontDestroy3 : public Component {
 public:
  static Ref<DontDestroy3> instance;  // the live instance, or empty

  void OnCreate() override;
};

}  // namespace wob
