#pragma once

#include "platform/Component.h"

namespace wob {

// The start control: starts the run of the figure tagged "Player" and removes itself.
class StartController : public Component {
 public:
  void StartGame();
};

}  // namespace wob
