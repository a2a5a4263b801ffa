#pragma once

#include "platform/Component.h"

namespace wob {

// The skin screen and the get-skin panel. Only the operations exist so far: the screens
// themselves (their objects, scale tweens and the pausing of the figures) come with the skin
// screens, and until then every operation leaves the scene as it is.
class SkinCanvasController : public Component {
 public:
  void PopSkin();
  void CloseSkin();
  void PopGetSkin(int i);
  void CloseGetSkin();
};

}  // namespace wob
