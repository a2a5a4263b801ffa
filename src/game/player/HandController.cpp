/*
 * Switches between two hand icons by pointer state and keeps both on the handle. Frames choose the
 * icon, physics steps move it, and `kosa` links them as a step counter armed by the first release.
 */
#include "game/player/HandController.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {
namespace {

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void HandController::OnStart() {
  Show(open, false);
  Show(close, false);
}

void HandController::OnFrame() {
  const Input& in = engine().GetInput();
  if (in.Held() && kosa > 100) {
    Show(open, false);
    Show(close, true);
  }
  if (in.Released()) {
    if (kosa > 1) {
      Show(open, true);
      Show(close, false);
    } else {
      // The first release only arms the counter and shows nothing. From the next physics step on,
      // `kosa` is at least 2 and a release shows the open hand.
      kosa = 1;
    }
  }
}

void HandController::OnStep() {
  if (kosa > 0) ++kosa;
  if (!handle) return;
  Vec3 at = handle->transform().Position();
  if (open) open->transform().SetPosition(at);
  if (close) close->transform().SetPosition(at);
}

WOB_REGISTER(HandController, t) {
  t.Field("open", &HandController::open)
      .Field("close", &HandController::close)
      .Field("isTouch", &HandController::isTouch)
      .Field("handle", &HandController::handle)
      .Field("kosa", &HandController::kosa);
}

}  // namespace wob
