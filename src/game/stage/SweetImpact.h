#pragma once

#include "platform/Component.h"

namespace wob {

// A sweet pushed straight away from where the player hits it, at every new contact.
class SweetImpact : public Component {
 public:
  static constexpr float kPush = 10;

  void OnContactEnter(const Contact& contact) override;
};

}  // namespace wob
