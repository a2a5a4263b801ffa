#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/ui/ButtonAction.h"

namespace wob {

// Runs its wired operations `delay` seconds after its object becomes active, as an event at
// the start of an animation would; going inactive before then cancels them.
class ActionsOnEnable : public Component {
 public:
  float delay = 0;
  std::vector<ButtonAction> actions;

  void OnEnable() override;
  void OnDisable() override { ++generation_; }

 private:
  int generation_ = 0;
};

}  // namespace wob
