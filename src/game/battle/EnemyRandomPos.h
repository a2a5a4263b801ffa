#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Vec3.h"

namespace wob {

// Moves its own object to one of ten prepared world positions when the scene starts.
class EnemyRandomPos : public Component {
 public:
  std::vector<Vec3> Poses;

  void OnStart() override;
};

}  // namespace wob
