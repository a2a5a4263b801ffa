#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

// The spike of a display figure: swells from a tenth of its size to full size and shrinks
// back, for ever.
class SkinTogeController : public Component {
 public:
  int isTouch = 0;  // 1 while swelling, 0 while shrinking
  Ref<GameObject> toge;
  float iniSca = 0;  // the spike's full x scale

  static constexpr float kDrawnIn = 0.1f;
  static constexpr float kGrow = 1.025f;
  static constexpr float kShrink = 0.975f;

  void OnStart() override;
  void OnStep() override;
};

}  // namespace wob
