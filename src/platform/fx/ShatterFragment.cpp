/*
 * Counts a shard's physics steps, shrinks its first child and finally destroys the object.
 */
#include "platform/fx/ShatterFragment.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

void ShatterFragment::OnStep() {
  age += 1;
  if (age >= lifeSteps) {
    engine().Destroy(gameObject());
    return;
  }
  // With 125 steps shrinking starts after step 83: step 84 gives 41/42 of fullScale, step 124
  // gives 1/42, and step 125 destroys.
  int shrinkFrom = lifeSteps * 2 / 3;
  if (age <= shrinkFrom) return;
  float left = static_cast<float>(lifeSteps - age) / static_cast<float>(lifeSteps - shrinkFrom);
  if (transform().Children().empty()) return;
  transform().Children().front()->SetLocalScale(fullScale * std::clamp(left, 0.0f, 1.0f));
}

WOB_REGISTER(ShatterFragment, t) {
  t.Field("lifeSteps", &ShatterFragment::lifeSteps)
      .Field("age", &ShatterFragment::age)
      .Field("fullScale", &ShatterFragment::fullScale);
}

}  // namespace wob
