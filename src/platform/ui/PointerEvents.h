#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/ui/ButtonAction.h"

namespace wob {

// Operations wired to the finger itself, wherever on the screen it goes down or up: the
// scene's way to hang a sound or an effect on every press and release.
class PointerEvents : public Component {
 public:
  std::vector<ButtonAction> onPress;
  std::vector<ButtonAction> onRelease;

  void OnFrame() override;
};

}  // namespace wob
