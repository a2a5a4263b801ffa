#include "platform/render/Camera.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

Camera* Camera::Main(Engine& engine) {
  Camera* best = nullptr;
  for (Component* c : engine.ComponentsInOrder()) {
    auto* cam = dynamic_cast<Camera*>(c);
    if (cam && cam->IsActiveAndEnabled() && (!best || cam->depth > best->depth)) best = cam;
  }
  return best;
}

WOB_REGISTER(Camera, t) {
  t.Field("depth", &Camera::depth)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("clearToSky", &Camera::clearToSky)
      .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace wob
