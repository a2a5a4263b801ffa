#pragma once

#include "platform/Component.h"

namespace wob {

// Strews a random number of stones, sweets, snowballs or beach balls over an axis-aligned box
// when the scene starts. The copies are ordinary stage objects afterwards.
class StoneGenerator : public Component {
 public:
  float minZ = 0, minX = 0, minY = 0;
  float maxZ = 0, maxX = 0, maxY = 0;
  int kosu = 0;
  int minKosu = 0;
  int maxKosu = 0;  // inclusive
  float xx = 0, yy = 0, zz = 0;
  float minScale = 1;
  float sca = 1;
  int stype = 0;  // 0 Stone, 1 Sweet, 2 StoneX, 3 SnowBall, 4 Beach; others place nothing

  // What data may set. A stage strews a handful; a typo in a count must not slow every stage
  // down, nor a position or size leave the world.
  static constexpr int kMaxObjects = 200;
  static constexpr float kMaxReach = 100000, kMaxScale = 1000;

  void OnStart() override;
};

}  // namespace wob
