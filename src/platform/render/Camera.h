#pragma once

#include "platform/Color.h"
#include "platform/Component.h"

namespace wob {

class Engine;

// A perspective camera looking along its object's forward (+z). The picture comes from the
// enabled camera with the highest depth. Enabled cameras list themselves with their engine,
// so Main() is cheap enough to call every frame.
class Camera : public Component {
 public:
  float depth = 0;
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  bool clearToSky = true;  // false: clear to backgroundColor
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  // What the camera keeps in sight, set by the rig that carries it (not scene data): what
  // stands between the camera and `focus` is drawn faded, except renderers under `figure`.
  Ref<GameObject> focus;
  Ref<GameObject> figure;

  void OnEnable() override;
  void OnDisable() override;

  // The enabled camera with the highest depth (the first in scene order on a tie); null if none.
  static Camera* Main(Engine& engine);
};

}  // namespace wob
