/*
 * Finds the settings component that governs the scene and registers its fields by name. Each query
 * walks the engine's components again, so enabling or disabling one takes effect at the next call.
 * Readers can fall back to defaults, while setting the skybox needs a real component.
 */
#include "platform/render/RenderSettings.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

RenderSettings* RenderSettings::Active(Engine& engine) {
  for (Component* c : engine.ComponentsInOrder()) {
    auto* s = dynamic_cast<RenderSettings*>(c);
    // Disabled or inactive settings are passed over, so a later component can take their place.
    if (s && s->IsActiveAndEnabled()) return s;
  }
  return nullptr;
}

const RenderSettings& RenderSettings::ActiveOrDefaults(Engine& engine) {
  // Built once and shared by all engines; being const, it cannot carry changes from one scene to
  // another.
  static const RenderSettings defaults;
  const RenderSettings* s = Active(engine);
  return s ? *s : defaults;
}

bool RenderSettings::SetSceneSkybox(Engine& engine, MaterialPtr sky) {
  RenderSettings* s = Active(engine);
  // With no active settings the material is dropped and the shared defaults stay untouched.
  if (!s) return false;
  s->skybox = std::move(sky);
  return true;
}

WOB_REGISTER(RenderSettings, t) {
  t.Field("skybox", &RenderSettings::skybox)
      .Field("fog", &RenderSettings::fog)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogStart", &RenderSettings::fogStart)
      .Field("fogEnd", &RenderSettings::fogEnd)
      .Field("ambientColor", &RenderSettings::ambientColor)
      .Field("ambientSky", &RenderSettings::ambientSky)
      .Field("ambientGround", &RenderSettings::ambientGround)
      .Field("shadowDistance", &RenderSettings::shadowDistance)
      .Field("shadowReach", &RenderSettings::shadowReach)
      .Field("sightFade", &RenderSettings::sightFade)
      .Field("sightFadeTime", &RenderSettings::sightFadeTime)
      .Field("sightRadius", &RenderSettings::sightRadius)
      .Field("sightMargin", &RenderSettings::sightMargin);
}

}  // namespace wob
