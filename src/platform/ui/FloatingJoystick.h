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

  float Horizontal() const { return Axes().first; }
  float Vertical() const { return Axes().second; }
  std::pair<float, float> Axes() const;

  // For drawing, in canvas units.
  bool Visible() const;
  float BaseX() const;
  float BaseY() const;
};

}  // namespace wob
