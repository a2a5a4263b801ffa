#include "game/stage/FailMoment.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Tweens.h"
#include "platform/ui/Image.h"

namespace wob {
namespace {

// The fade covers the screen a quarter of a second after the fail: all of it shows by then.
constexpr float kPopIn = 0.18f;
constexpr float kFlash = 0.55f;

}  // namespace

void FailMoment::OnStart() {
  if (pop) pop->SetActive(false);
  if (flash) flash->SetAlpha(0);
}

void FailMoment::OnFrame() {
  if (!watch_.Poll(engine()).failed) return;
  Tweens& tweens = engine().GetTweens();
  if (flash) {
    flash->SetAlpha(kFlash);
    tweens.Fade(*flash, kFlash * 0.4f, kPopIn);
  }
  if (pop) {
    pop->SetActive(true);
    Transform& t = pop->transform();
    Vec3 full = t.LocalScale();
    t.SetLocalScale(full * 0.3f);
    tweens.Scale(t, full, kPopIn).SetEase(Ease::OutBack);
  }
}

WOB_REGISTER(FailMoment, t) {
  t.Field("pop", &FailMoment::pop).Field("flash", &FailMoment::flash);
}

}  // namespace wob
