#include "game/meta/SkinCanvasController.h"

#include "platform/ComponentRegistry.h"

namespace wob {

// Waiting for the skin screens: nothing to open, close or unpause yet.
void SkinCanvasController::PopSkin() {}
void SkinCanvasController::CloseSkin() {}
void SkinCanvasController::PopGetSkin(int) {}
void SkinCanvasController::CloseGetSkin() {}

WOB_REGISTER(SkinCanvasController, t) {
  t.Op("PopSkin", &SkinCanvasController::PopSkin)
      .Op("CloseSkin", &SkinCanvasController::CloseSkin)
      .Op("PopGetSkin", &SkinCanvasController::PopGetSkin)
      .Op("CloseGetSkin", &SkinCanvasController::CloseGetSkin);
}

}  // namespace wob
