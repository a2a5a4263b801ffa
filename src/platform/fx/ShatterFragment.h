#pragma once

#include "platform/Component.h"
#include "platform/Vec3.h"

namespace wob {

// One shard of a shattered object: flies for most of its life, then its look (the first
// child) shrinks to nothing over the last third, and it removes itself with its mesh and body.
class ShatterFragment : public Component {
 public:
  int lifeSteps = 125;  // physics steps from creation to removal
  int age = 0;
  Vec3 fullScale = Vec3::One();

  void OnStep() override;
};

}  // namespace wob
