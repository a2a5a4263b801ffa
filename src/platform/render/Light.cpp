/*
 * Registers the light's fields and picks the main light: each call walks the engine's components
 * in order up to the first active, enabled light, keeping nothing between calls.
 */
#include "platform/render/Light.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

Light* Light::Main(Engine& engine) {
  for (Component* c : engine.ComponentsInOrder()) {
    auto* light = dynamic_cast<Light*>(c);
    if (light && light->IsActiveAndEnabled()) return light;
  }
  return nullptr;
}

WOB_REGISTER(Light, t) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength);
}

}  // namespace wob
