#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class PlayerController;

// The skin screen (all ten skins) and the get-skin panel (one offered skin). Both stay active
// at scale zero while closed; opening and closing only tweens the scale. The skin screen
// pauses the figures in `pcs`; closing either screen unpauses them. The play screen's own
// controls (`hud`) step aside while the skin screen is up, or they would show through the
// windows its figures are seen through.
class SkinCanvasController : public Component {
 public:
  Ref<GameObject> SkinCanvas;
  Vec3 iniSca;
  Ref<GameObject> GetSkinCanvas;
  Vec3 GetiniSca;
  std::vector<Ref<PlayerController>> pcs;
  Ref<GameObject> skin0, skin1, skin2, skin3, skin4, skin5, skin6, skin7, skin8, skin9;
  Ref<GameObject> skin1x, skin2x, skin3x, skin4x, skin5x, skin6x, skin7x, skin8x, skin9x;
  Ref<GameObject> SkinPlayers;  // the display group shown with either screen
  std::vector<Ref<GameObject>> hud;

  void PopSkin();
  void CloseSkin();
  void PopGetSkin(int i);
  void CloseGetSkin();

  void OnStart() override;

 private:
  std::vector<Ref<GameObject>*> Entries();   // skin0 ... skin9
  std::vector<Ref<GameObject>*> Displays();  // skin1x ... skin9x
  void ShowAll(const std::vector<Ref<GameObject>*>& objects, bool on);
  void Pause(int on);
  void HideHud();
  void RestoreHud();

  bool open_ = false;                    // the skin screen is up or opening
  std::vector<Ref<GameObject>> hidden_;  // what HideHud took away
};

}  // namespace wob
