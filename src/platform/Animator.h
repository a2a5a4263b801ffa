#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTraits.h"
#include "platform/Object.h"
#include "platform/Quat.h"
#include "platform/Vec3.h"

namespace wob {

// A pose as data: local rotations for some limbs, shown while a boolean parameter is true and
// blended in (and back out) over `blend` seconds.
struct AnimatorPose {
  std::string parameter;
  float blend = 0.25f;
  std::vector<Ref<GameObject>> limbs;
  std::vector<Quat> rotations;  // one per limb
};

// Poses a figure. It holds boolean parameters by name; each pose follows its parameter,
// turning its limbs from their scene-data rotations towards the pose's. While enabled it also
// keeps the bodies below its object at the local pose they had in the scene data, so a figure
// stands still until its rig goes limp. Disabling it hands the bodies back to the simulation
// where they are.
class Animator : public Component {
 public:
  bool holdPose = true;  // false: no holding of the bodies
  std::vector<AnimatorPose> poses;

  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  // False for a parameter never set.
  bool GetBool(const std::string& name) const;
  // How far pose i is blended in, 0..1.
  float Weight(size_t i) const { return i < weights_.size() ? weights_[i] : 0; }

  void OnStart() override;
  void OnStep() override;
  void OnFrame() override;

 private:
  struct Held {
    Ref<GameObject> object;
    Vec3 position;
    Quat rotation;
  };
  std::map<std::string, bool, std::less<>> bools_;
  std::vector<Held> held_;
  // Per pose: its blend weight and its limbs' rotations at rest.
  std::vector<float> weights_;
  std::vector<std::vector<Quat>> rest_;
};

// {"parameter": "isAction", "blend": 0.3, "limbs": {"armL": [0, 0, -140], ...}}: each limb an
// object path below the animator's object with its local rotation in the pose (Euler degrees).
template <>
struct FieldTraits<AnimatorPose> {
  static constexpr bool kReference = true;
  static std::string Name() { return "pose {parameter, blend, limbs: {path: rotation}}"; }
  static void Read(AnimatorPose& out, const nlohmann::json& j, const PathResolver& resolve);
  static nlohmann::json Write(const AnimatorPose& pose);
};

}  // namespace wob
