#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class ChaserController;
class StageReward;

// The skin catalogue: one figure per skin number, exactly one of them active. A change swaps
// the active figure in place, mid-run if need be, and stores the choice in "Skin".
class SkinManager : public Component {
 public:
  int SkinNum = 0;  // "Skin" at start
  int isNow = 0;
  std::vector<Ref<GameObject>> skins;  // index = skin number; each root has a PlayerController
  int nowSkin = 0;                     // walk index of the last change
  Ref<ChaserController> cc;
  Ref<GameObject> player;  // the active figure's root
  Ref<StageReward> am;

  // Makes skin ia the active figure. k = 1 (a rewarded grant) also hands the old figure's
  // completion count to the new one and unpauses it.
  void ChangeSkin(int ia, int k);
  // The skin screens' change: as ChangeSkin(ia, 0).
  void ChangeSkinX(int ia);
  // Asks for a rewarded ad for skin i unless it is owned.
  void GetSkin(int i);

  void OnStart() override;
};

}  // namespace wob
