#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Quat.h"
#include "platform/Vec3.h"

namespace wob {

// Poses a figure. It holds boolean parameters by name for whatever clips the renderer plays,
// and while enabled it keeps the bodies below its object at the local pose they had in the
// scene data, so a figure stands still until its rig goes limp. Disabling it hands the bodies
// back to the simulation where they are.
class Animator : public Component {
 public:
  bool holdPose = true;  // false: the parameters only, no posing

  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  // False for a parameter never set.
  bool GetBool(const std::string& name) const;

  void OnStart() override;
  void OnStep() override;

 private:
  struct Pose {
    Ref<GameObject> object;
    Vec3 position;
    Quat rotation;
  };
  std::map<std::string, bool, std::less<>> bools_;
  std::vector<Pose> poses_;
};

}  // namespace wob
