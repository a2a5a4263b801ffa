#pragma once

#include "platform/Component.h"

namespace wob {

// The start control: starts the run of the figure tagged "Player" and removes itself. It also
// goes the moment the first touch starts the run, so the prompt never stays up under a
// finger that is already playing.
class StartController : public Component {
 public:
  void StartGame();

  void OnFrame() override;
};

}  // namespace wob
