/*
 * The frame hook samples the press into isTouch and the step hook acts on it, so the spikes change
 * at the physics rate. Every size is relative to the scale taken on start.
 */
#include "game/stage/SpikeShell.h"

#include "platform/Engine.h"

namespace wob {

void SpikeShell::OnStart() {
  if (!toge) return;
  iniSca = toge->transform().LocalScale().x;
  toge->transform().SetLocalScale(Vec3::One() * (iniSca * kDrawnIn));
}

bool SpikeShell::Bared() const {
  return toge && iniSca > 0 && toge->transform().LocalScale().x >= iniSca * kBared;
}

bool SpikeShell::Pressed() const {
  return engine().GetInput().Held();
}

void SpikeShell::OnFrame() {
  isTouch = Pressed() ? 1 : 0;
}

void SpikeShell::OnStep() {
  if (!toge) return;
  Transform& t = toge->transform();
  if (WearerCleared()) {
    t.SetLocalScale(Vec3::One() * (iniSca * kDrawnIn));
    return;
  }
  float s = t.LocalScale().x;
  if (isTouch == 1) {
    if (s < iniSca) {
      Vec3 grown = t.LocalScale() * kGrow;
      // From 0.1 of full size the steps give 0.15, 0.225, 0.34, 0.51 and 0.76; the sixth would be
      // 1.14 and is clamped to 1. Bared turns true at the fourth.
      t.SetLocalScale(grown.x > iniSca ? Vec3::One() * iniSca : grown);
    }
  } else if (s > iniSca * kDrawnIn) {
    // No clamp at the bottom: the last step lands just under the drawn-in size.
    t.SetLocalScale(t.LocalScale() * kShrink);
  }
}

}  // namespace wob
