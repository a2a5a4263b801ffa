#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

// The skin button and its notification dot. The button is there from level 7 on; the dot
// shows until the button is pressed, and again on the levels that bring new skins.
class SkinButtonController : public Component {
 public:
  Ref<GameObject> pochi;  // the dot
  int isNow = 0;          // "TextLevel" at start

  static constexpr int kLastLevelWithout = 6;

  void Pushpochi();

  void OnStart() override;
};

}  // namespace wob
