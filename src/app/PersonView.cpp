/*
 * Rebuilds the picture of one frame from the engine's scene. Look surveys the load when needed,
 * copies the main camera's pose into members, then projects the figure, the gate and a grid of
 * points on the floors. Project and SpotOf read those members, so they give right answers only
 * after Look has set them for the frame. The floors and the gate are kept between frames, while
 * the seen spots are rebuilt each time.
 */
#include "app/PersonView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/flow/StageController.h"
#include "game/player/PlayerController.h"
#include "maths/Maths.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/fx/CameraImpulse.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"

namespace wob {
namespace {

constexpr float kSpacing = 1.0f;    // metres between the seen points of a floor's top
constexpr float kMinTop = 1.5f;     // a top narrower than this is a post or a wall, not ground
constexpr float kMinLevel = 0.85f;  // a top tilted further than about 30 degrees is no ground
constexpr float kFrame = 1.0f / 60;
// The share of the newest speed taken in per frame: for a steady 1 m/s from rest, drift goes 0.2,
// 0.36, 0.488.
constexpr float kDriftSmoothing = 0.2f;

Vec3 Flat(Vec3 v) {
  return Vec3{v.x, 0, v.z}.Normalized();
}

}  // namespace

// Stages count from 1, so isNow is checked against 1..size before it becomes an index. Without a
// controller or a current stage the list is empty.
std::vector<BoxCollider*> PersonView::CourseFloors(Engine& engine) {
  std::vector<BoxCollider*> out;
  GameObject* o = engine.Find("StageController");
  auto* sc = o ? o->GetComponent<StageController>() : nullptr;
  if (!sc || sc->isNow < 1 || sc->isNow > static_cast<int>(sc->StagesX.size())) return out;
  GameObject* stage = sc->StagesX[sc->isNow - 1].get();
  if (!stage) return out;
  for (BoxCollider* box : stage->GetComponentsInChildren<BoxCollider>()) {
    GameObject& g = box->gameObject();
    Rigidbody* body = box->AttachedRigidbody();
    if (box->isTrigger || !g.CompareTag("Untagged") || (body && !body->isKinematic)) continue;
    // The collider's size is local, so the scale turns it into metres; abs keeps a mirrored floor
    // from counting as narrow.
    Vec3 scale = g.transform().LossyScale();
    if (box->size.x * std::abs(scale.x) < kMinTop || box->size.z * std::abs(scale.z) < kMinTop)
      continue;
    if (g.transform().Up().y < kMinLevel) continue;
    out.push_back(box);
  }
  return out;
}

void PersonView::Survey() {
  surveyedLoad_ = engine_.SceneLoads();
  goal_ = engine_.FindWithTag("Goal");
  if (GameObject* o = engine_.Find("RenderSettings")) {
    if (auto* rs = o->GetComponent<RenderSettings>(); rs && rs->fog) sight_ = rs->fogEnd;
  }
  floors_.clear();
  for (BoxCollider* box : CourseFloors(engine_)) floors_.push_back(box);
}

// Leaves the output untouched when it returns false. With tanHalf_ 0.5, a point 10 m deep and 1 m
// above the view's axis has y = 0.2, which is pixel 1152 of 1920.
bool PersonView::Project(Vec3 p, Vec2* at) const {
  Vec3 d = p - camPos_;
  float z = Vec3::Dot(d, camForward_);
  if (z < nearClip_ || z > sight_) return false;
  float x = Vec3::Dot(d, camRight_) / (z * tanHalf_ * (kWidth / kHeight));
  float y = Vec3::Dot(d, camUp_) / (z * tanHalf_);
  if (std::abs(x) > 1 || std::abs(y) > 1) return false;
  *at = {(x + 1) / 2 * kWidth, (y + 1) / 2 * kHeight};
  return true;
}

PersonView::Spot PersonView::SpotOf(Vec3 p, Vec2 at) const {
  Vec3 d = p - body_;
  return {at, Vec3::Dot(d, forward_), Vec3::Dot(d, right_)};
}

// What is seen is cleared before the camera check, so a false return leaves no spots; eye and
// drift keep their earlier values.
bool PersonView::Look(const PlayerController& pc) {
  // The stage shows only once the stage controller has started, which may be after the
  // first look at a load.
  if (surveyedLoad_ != engine_.SceneLoads() || floors_.empty() || !goal_ ||
      !goal_->ActiveInHierarchy()) {
    Survey();
    // The next speed then counts as 0, so the jump to a new start is not read as drift.
    hasLast_ = false;
  }
  figureSeen = goalSeen = false;
  ground.clear();
  Camera* cam = Camera::Main(engine_);
  if (!cam || !pc.bod) return false;
  const Transform& t = cam->transform();
  camPos_ = t.Position() + CameraImpulse::ShakeOffset(engine_);
  eye = camPos_;
  camForward_ = t.Forward();
  camRight_ = t.Right();
  camUp_ = t.Up();
  // The clamp keeps the tangent above zero and finite, since Project divides by it.
  tanHalf_ =
      math::Tan(std::clamp(cam->fieldOfView, 1.0f, 179.0f) / 2 * std::numbers::pi_v<float> / 180);
  nearClip_ = std::max(cam->nearClip, 0.01f);
  forward_ = Flat(camForward_);
  right_ = Vec3::Cross(Vec3::Up(), forward_);
  body_ = pc.bod->transform().Position();
  figureSeen = Project(body_, &figure);
  // The eye smooths the torso's tumbling over a few frames.
  float now = hasLast_ ? Vec3::Dot(body_ - lastBody_, right_) / kFrame : 0;
  drift += (now - drift) * kDriftSmoothing;
  lastBody_ = body_;
  hasLast_ = true;

  if (goal_) {
    // The gate's middle, between its posts.
    Vec3 p = goal_->transform().Position() + Vec3{0, 2, 0};
    Vec2 at;
    if (Project(p, &at)) {
      goalSeen = true;
      goal = SpotOf(p, at);
    }
  }
  for (const Ref<BoxCollider>& ref : floors_) {
    const BoxCollider* box = ref.get();
    if (!box || !box->IsActiveAndEnabled()) continue;
    const Transform& bt = box->gameObject().transform();
    Vec3 scale = bt.LossyScale();
    // A top of 4 by 10 m gives nx 4 and nz 10: five columns, both edges included, of ten points
    // each.
    int nx = std::max(1, static_cast<int>(box->size.x * std::abs(scale.x) / kSpacing));
    int nz = std::max(1, static_cast<int>(box->size.z * std::abs(scale.z) / kSpacing));
    // From one side edge to the other: where the frame shows an edge, it is seen.
    for (int i = 0; i <= nx; ++i) {
      for (int k = 0; k < nz; ++k) {
        Vec3 local = box->center + Vec3{box->size.x * (static_cast<float>(i) / nx - 0.5f),
                                        box->size.y / 2, box->size.z * ((k + 0.5f) / nz - 0.5f)};
        Vec3 p = bt.TransformPoint(local);
        Vec2 at;
        if (Project(p, &at)) ground.push_back(SpotOf(p, at));
      }
    }
  }
  return true;
}

}  // namespace wob
