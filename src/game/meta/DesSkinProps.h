#pragma once

#include "platform/Component.h"

namespace wob {

// An object that exists only below a level (isText not 0) or only from it on (isText 0).
class DesSkinProps : public Component {
 public:
  int isText = 0;  // the sense of the gate
  int Ikiti = 0;   // the threshold level
  int isTest = 0;  // not 0: the gate is off and the object stays

  void OnStart() override;
};

}  // namespace wob
