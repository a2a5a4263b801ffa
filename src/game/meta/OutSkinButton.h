#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

// A control that is there from level 6 on and can shrink away.
class OutSkinButton : public Component {
 public:
  Ref<GameObject> skinButton;  // the control to shrink away
  int isNow = 0;               // "TextLevel" at start

  static constexpr int kFirstLevel = 6;

  void OutSkin();

  void OnStart() override;
};

}  // namespace wob
