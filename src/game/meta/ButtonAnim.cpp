/*
 * Sets up one looping tween on start and has no per-frame work; ttype picks the target, and an
 * empty reference means no animation.
 */
#include "game/meta/ButtonAnim.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Tweens.h"
#include "platform/ui/Text.h"

namespace wob {

void ButtonAnim::OnStart() {
  Tweens& tw = engine().GetTweens();
  if (ttype == 0) {
    if (nothatext) tw.Fade(*nothatext, 0, kFadeSeconds).SetLoops(-1, LoopType::Yoyo);
    return;
  }
  if (!buto) return;
  iniScaButo = buto->transform().LocalScale();
  // Loops forever, every second pass backwards: a scale of 1 reaches 1.15 in 0.5 seconds and
  // returns in the next 0.5.
  tw.Scale(buto->transform(), iniScaButo * kPulse, kPulseSeconds).SetLoops(-1, LoopType::Yoyo);
}

WOB_REGISTER(ButtonAnim, t) {
  t.Field("nothatext", &ButtonAnim::nothatext)
      .Field("buto", &ButtonAnim::buto)
      .Field("iniScaButo", &ButtonAnim::iniScaButo)
      .Field("ttype", &ButtonAnim::ttype);
}

}  // namespace wob
