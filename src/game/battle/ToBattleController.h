#pragma once

#include "platform/Component.h"
#include "platform/Vec3.h"

namespace wob {

// The play scene's battle button: it removes itself below level 10, and its press leaves the
// stage for the battle scene. No key is written.
class ToBattleController : public Component {
 public:
  int isNow = 1;  // "TextLevel" at start
  Vec3 iniSca;

  static constexpr int kFromLevel = 10;

  void ToBattle();
  void PunchScale();
  void OutBattleButton();

  void OnStart() override;
};

}  // namespace wob
