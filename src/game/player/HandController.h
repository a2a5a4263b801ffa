#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

// The hand icon that teaches the gesture: it follows the joystick's handle, stays hidden until
// the first release, then shows closed while the finger is held (once the count has run past
// 100 steps) and open when it is lifted.
class HandController : public Component {
 public:
  Ref<GameObject> open;    // the open hand
  Ref<GameObject> close;   // the closed hand
  int isTouch = 0;         // kept for the scene data
  Ref<GameObject> handle;  // what both hands sit on: the joystick's handle
  int kosa = 0;            // 0 until the first release, then physics steps since it

  void OnStart() override;
  void OnFrame() override;
  void OnStep() override;
};

}  // namespace wob
