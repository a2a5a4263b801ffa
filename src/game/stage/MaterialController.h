#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/render/Material.h"

namespace wob {

class MaterialManager;

// A stage surface that takes its material and the scene's sky from its phase's tables by the
// current look "isNewMat", and sets its texture tiling.
class MaterialController : public Component {
 public:
  MaterialPtr StageMaterial;  // replaced on start for phases 1, 2 and 4 to 9
  int yoko = 1;               // tiling across (u)
  int tate = 1;               // tiling along (v)
  Ref<MaterialManager> mm;
  int isPaint = 0;  // not 0: the tiling is left alone
  int phase = 0;    // 1 to 9

  void OnStart() override;
};

}  // namespace wob
