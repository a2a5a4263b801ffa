#pragma once

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/render/Material.h"

namespace wob {

class Engine;

// Scene-wide look: skybox, fog, ambient light. One per scene; the first active one counts.
class RenderSettings : public Component {
 public:
  MaterialPtr skybox;  // a "sky" material; null draws the built-in "Sky"
  bool fog = false;
  Color fogColor{0.75f, 0.85f, 0.95f, 1};  // a gradient skybox gives its horizon instead
  float fogStart = 30;                     // linear fog, metres from the camera
  float fogEnd = 180;
  Color ambientColor{0.45f, 0.47f, 0.52f, 1};
  float ambientSky = 1.15f;    // share of the ambient colour that lights surfaces facing up
  float ambientGround = 0.7f;  // and facing down
  // The shadow map covers this much of the view from the eye; casters up to `shadowReach`
  // behind that box (towards the sun) still throw shadows into it.
  float shadowDistance = 60;
  float shadowReach = 80;
  // What stands between a camera and the figure it keeps in sight is drawn at `sightFade`
  // opacity, fading out and back over `sightFadeTime` seconds. The sight lines go to the
  // figure's middle and to points `sightRadius` round it, and stop `sightMargin` metres short
  // of them, so the ground it stands on stays.
  float sightFade = 0.3f;
  float sightFadeTime = 0.25f;
  float sightRadius = 0.6f;
  float sightMargin = 1.0f;

  static RenderSettings* Active(Engine& engine);
  // The active settings, or the defaults when the scene has none.
  static const RenderSettings& ActiveOrDefaults(Engine& engine);
  // Sets the skybox of the active settings; false when the scene has none.
  static bool SetSceneSkybox(Engine& engine, MaterialPtr sky);
};

}  // namespace wob
