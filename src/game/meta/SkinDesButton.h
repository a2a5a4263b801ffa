#pragma once

#include "platform/Component.h"

namespace wob {

// A control tied to one skin that goes away once the skin is owned.
class SkinDesButton : public Component {
 public:
  int skin = 0;

  void CheckDesthis();

  void OnStart() override { CheckDesthis(); }
};

}  // namespace wob
