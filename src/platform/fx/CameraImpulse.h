#pragma once

#include "platform/Component.h"
#include "platform/Vec3.h"

namespace wob {

class Engine;

// A screen-shake source. Each impulse shakes the active camera with a decaying wobble of
// `amplitude` x force metres for `duration` seconds of game time.
class CameraImpulse : public Component {
 public:
  float amplitude = 0.35f;
  float duration = 0.4f;
  float frequency = 18;  // wobbles per second
  float defaultForce = 1;

  void GenerateImpulse();  // with defaultForce
  void GenerateImpulse(float force);

  // The summed offset of every live impulse of this engine at the current game time;
  // the renderer adds it to the camera position.
  static Vec3 ShakeOffset(Engine& engine);
  // Impulses still shaking.
  static int LiveImpulses(Engine& engine);
};

}  // namespace wob
