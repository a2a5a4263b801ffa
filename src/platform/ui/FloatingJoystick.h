#pragma once

#include <utility>

#include "platform/Component.h"

namespace wob {

// The on-screen stick: its base appears where the finger goes down and the handle follows the
// finger up to `handleRange` canvas units away. Axes are in -1..1.
class FloatingJoystick : public Component {
 public:
  float handleRange = 160;
  float deadZone = 0;
  // Optional screen element (anchored bottom left) kept where the handle is while the finger
  // is down, so other controls can follow the handle.
  Ref<GameObject> handle;

  float Horizontal() const { return Axes().first; }
  float Vertical() const { return Axes().second; }
  std::pair<float, float> Axes() const;
  // The axes for a finger (dx, dy) canvas units away from where it went down.
  std::pair<float, float> AxesFor(float dx, float dy) const;

  // For drawing, in canvas units.
  bool Visible() const;
  float BaseX() const;
  float BaseY() const;
  // The handle's point on the canvas: the base moved by the axes.
  float HandleX() const { return BaseX() + Horizontal() * handleRange; }
  float HandleY() const { return BaseY() + Vertical() * handleRange; }

  void OnFrame() override;
};

}  // namespace wob
