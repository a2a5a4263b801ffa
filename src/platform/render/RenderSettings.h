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

  static RenderSettings* Active(Engine& engine);
  // Sets the skybox of the active settings; false when the scene has none.
  static bool SetSceneSkybox(Engine& engine, MaterialPtr sky);
};

}  // namespace wob
