#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

// The restart control: present but invisible from the start, popped in once on demand.
class RestartUI : public Component {
 public:
  Ref<GameObject> RestartButton;
  Vec3 iniScale;    // its shown scale
  int isStart = 0;  // 1 once popped in

  void RestartDisp();

  void OnStart() override;
};

}  // namespace wob
