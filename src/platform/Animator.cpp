/*
 * Turns limbs towards data-defined poses and writes held bodies back to their starting place.
 * OnStart takes the snapshot that both other hooks work from: held_ for OnStep, and weights_ and
 * rest_, indexed like poses, for OnFrame. OnFrame reads the parameters afresh, so a SetBool shows
 * from the next frame on. The FieldTraits functions turn a pose into scene data and back.
 */
#include "platform/Animator.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/Ease.h"
#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::OnStart() {
  held_.clear();
  // The root is left alone: moving the whole figure is its owner's business.
  for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>(true)) {
    GameObject& o = body->gameObject();
    if (&o == &gameObject()) continue;
    held_.push_back({&o, o.transform().LocalPosition(), o.transform().LocalRotation()});
  }
  // Weights start at 0 even when a parameter is already true, so that pose blends in from rest.
  weights_.assign(poses.size(), 0);
  rest_.clear();
  for (const AnimatorPose& pose : poses) {
    std::vector<Quat> rest;
    for (const Ref<GameObject>& limb : pose.limbs) {
      // An empty limb still gets an entry, which keeps rest_[i][k] in line with pose.limbs[k].
      rest.push_back(limb ? limb->transform().LocalRotation() : Quat::Identity());
    }
    rest_.push_back(std::move(rest));
  }
}

void Animator::OnStep() {
  if (!holdPose) return;
  for (const Held& p : held_) {
    if (!p.object) continue;
    Transform& t = p.object->transform();
    // Only a pose that drifted is written back, so a still figure costs the physics nothing.
    if (!(t.LocalPosition() == p.position)) t.SetLocalPosition(p.position);
    if (!(t.LocalRotation() == p.rotation)) t.SetLocalRotation(p.rotation);
  }
}

void Animator::OnFrame() {
  const float dt = engine().GetTime().FrameDelta();
  for (size_t i = 0; i < poses.size() && i < weights_.size(); ++i) {
    const AnimatorPose& pose = poses[i];
    const float target = GetBool(pose.parameter) ? 1.0f : 0.0f;
    float& w = weights_[i];
    // A pose at rest (in or out) leaves its limbs alone.
    if (w == target) continue;
    // With blend 0.25 and a frame of 0.05 s the weight moves by 0.2; a blend of 0 jumps there in
    // one frame and avoids the division.
    const float rate = pose.blend > 0 ? dt / pose.blend : 1.0f;
    // The clamp lands w exactly on target, which the equality test above relies on to stop. That
    // test comes before the step, so the last frame still writes the end rotation.
    w = target > w ? std::min(target, w + rate) : std::max(target, w - rate);
    const float eased = Evaluate(Ease::InOutQuad, w);
    const size_t limbs = std::min(pose.limbs.size(), pose.rotations.size());
    for (size_t k = 0; k < limbs; ++k) {
      if (!pose.limbs[k]) continue;
      // Blending from the stored rest rotation, not the current one, keeps errors from adding up
      // and lets a reversed blend retrace its path.
      pose.limbs[k]->transform().SetLocalRotation(
          Quat::Slerp(rest_[i][k], pose.rotations[k], eased));
    }
  }
}

void FieldTraits<AnimatorPose>::Read(AnimatorPose& out, const nlohmann::json& j,
                                     const PathResolver& resolve) {
  if (!j.is_object()) throw FieldError("expected a pose object, got " + Excerpt(j));
  // Filled apart from `out`, which stays untouched if anything below throws.
  AnimatorPose pose;
  for (const auto& [key, value] : j.items()) {
    if (key == "parameter") {
      FieldTraits<std::string>::Read(pose.parameter, value, resolve);
    } else if (key == "blend") {
      FieldTraits<float>::Read(pose.blend, value, resolve);
      if (pose.blend < 0) throw FieldError("a pose's blend time is never negative");
    } else if (key == "limbs") {
      if (!value.is_object()) throw FieldError("expected limbs as {path: rotation}");
      for (const auto& [path, rotation] : value.items()) {
        pose.limbs.emplace_back(resolve(path));
        pose.rotations.emplace_back();
        FieldTraits<Quat>::Read(pose.rotations.back(), rotation, resolve);
      }
    } else {
      throw FieldError("unknown pose key '" + key + "'");
    }
  }
  // Checked after the loop because keys may come in any order or be missing.
  if (pose.parameter.empty()) throw FieldError("a pose needs the parameter that shows it");
  out = std::move(pose);
}

nlohmann::json FieldTraits<AnimatorPose>::Write(const AnimatorPose& pose) {
  // Starts as an object so that a pose without limbs writes {} and not null, which Read would
  // refuse.
  nlohmann::json limbs = nlohmann::json::object();
  for (size_t k = 0; k < pose.limbs.size() && k < pose.rotations.size(); ++k) {
    if (pose.limbs[k]) limbs[pose.limbs[k]->Name()] = FieldTraits<Quat>::Write(pose.rotations[k]);
  }
  return {{"parameter", pose.parameter}, {"blend", pose.blend}, {"limbs", limbs}};
}

WOB_REGISTER(Animator, t) {
  t.Field("holdPose", &Animator::holdPose).Field("poses", &Animator::poses);
}

}  // namespace wob
