/*
 * Turns the finger's offset from its touch-down point into stick axes, which also place the
 * optional handle element each frame.
 */
#include "platform/ui/FloatingJoystick.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

std::pair<float, float> FloatingJoystick::Axes() const {
  const Input& in = engine().GetInput();
  if (!IsActiveAndEnabled() || !in.Held()) return {0, 0};
  // Scripted axes skip the dead zone and are clamped one by one, so (1, 1) stays as it is.
  if (auto scripted = in.ScriptedAxes()) {
    return {std::clamp(scripted->first, -1.0f, 1.0f), std::clamp(scripted->second, -1.0f, 1.0f)};
  }
  return AxesFor(in.X() - in.DownX(), in.Y() - in.DownY());
}

std::pair<float, float> FloatingJoystick::AxesFor(float dx, float dy) const {
  // The floor of 1 keeps the divisions finite for a zero range.
  float range = std::max(handleRange, 1.0f);
  float h = dx / range;
  float v = dy / range;
  float m = std::sqrt(h * h + v * v);
  if (m <= deadZone) return {0, 0};
  // Beyond the range only direction counts: (480, 640) over 160 gives (3, 4), m 5, then (0.6,
  // 0.8).
  if (m > 1) {
    h /= m;
    v /= m;
  }
  return {h, v};
}

bool FloatingJoystick::Visible() const {
  return IsActiveAndEnabled() && engine().GetInput().Held();
}

float FloatingJoystick::BaseX() const {
  return engine().GetInput().DownX();
}

float FloatingJoystick::BaseY() const {
  return engine().GetInput().DownY();
}

void FloatingJoystick::OnFrame() {
  if (!handle || !Visible()) return;
  // The element keeps its own z.
  Vec3 p = handle->transform().LocalPosition();
  handle->transform().SetLocalPosition({HandleX(), HandleY(), p.z});
}

WOB_REGISTER(FloatingJoystick, t) {
  t.Field("handleRange", &FloatingJoystick::handleRange)
      .Field("deadZone", &FloatingJoystick::deadZone)
      .Field("handle", &FloatingJoystick::handle);
}

}  // namespace wob
