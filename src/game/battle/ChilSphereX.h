#pragma once

#include "game/stage/ChilSphere.h"

namespace wob {

class BattleController;

// The speed sphere carried by a battle fighter: it kicks the fighter through its Acce().
class ChilSphereX : public ChilSphere {
 public:
  Ref<BattleController> pc;  // the carrier, in place of the play scene's figure

 protected:
  bool CarrierPaused() const override;
  void KickCarrier() override;
};

}  // namespace wob
