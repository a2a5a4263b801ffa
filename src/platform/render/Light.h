#pragma once

#include "platform/Color.h"
#include "platform/Component.h"

namespace wob {

class Engine;

// A directional light shining along its object's forward (+z).
class Light : public Component {
 public:
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  bool shadows = true;
  float shadowStrength = 0.6f;  // 0 no darkening, 1 black shadows

  // The first enabled light in scene order; null if none.
  static Light* Main(Engine& engine);
};

}  // namespace wob
