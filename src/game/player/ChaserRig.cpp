#include "game/player/ChaserRig.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Quat.h"
#include "platform/render/Camera.h"

namespace wob {

void ChaserRig::OnStart() {
  if (target) offset = transform().Position() - target->transform().Position();
  // Without this the first turning step would measure from the world origin.
  _prevPosition = transform().Position();
}

// Turning with the motion alone feeds back: the stick pushes along the camera, so any drift
// turns the camera, which turns "ahead" into the drift, and a figure held straight on curls
// off the course. While the stage's goal lies ahead the rig faces it instead, so "ahead" keeps
// leading back to the course; past the goal, or without one, it faces the way it moves.
Vec3 ChaserRig::Way(Vec3 motion) {
  if (!goal_ || !goal_->ActiveInHierarchy()) goal_ = engine().FindWithTag("Goal");
  if (!goal_) return motion;
  Vec3 to = goal_->transform().Position() - transform().Position();
  to.y = 0;
  if (to.Magnitude() < kGoalNear || Vec3::Dot(to.Normalized(), transform().Forward()) < 0.5f)
    return motion;
  return to;
}

void ChaserRig::OnStep() {
  Transform& t = transform();
  if (BubbleKos() > kTurnAfter) {
    Vec3 now = t.Position();
    Vec3 v = now - _prevPosition;
    _prevPosition = now;
    if (turns_ && v.SqrMagnitude() >= 1e-10f) {
      Quat blended = Quat::Nlerp(t.Rotation(), Quat::LookRotation(Way(v), Vec3::Up()), kTurnBlend);
      t.SetRotation(Quat::Euler(0, blended.EulerAngles().y, 0));
    }
  }
  if (target) {
    t.SetPosition(
        Vec3::MoveTowards(t.Position(), target->transform().Position() + offset, maxStep_));
  }
}

}  // namespace wob

namespace wob {

void ChaserRig::OnFrame() {
  if (!guarded_) {
    // Cameras switched on later (the clear camera) are guarded too.
    for (Camera* c : gameObject().GetComponentsInChildren<Camera>(true)) guards_.emplace_back(*c);
    guarded_ = true;
  }
  if (waterLoad_ != engine().SceneLoads()) {
    water_ = FindWaterSurfaces(engine());
    waterLoad_ = engine().SceneLoads();
  }
  GameObject* body = target.get();
  if (!body) return;
  const Vec3 focus = body->transform().Position();
  const float dt = engine().GetTime().FrameDelta();
  GameObject* figure = body->Parent() ? body->Parent() : body;
  if (figure != figureSeen_.get()) {
    // The figure's own cameras (the one facing it at the start) keep it in sight as well.
    figureSeen_ = figure;
    figureCameras_.clear();
    for (Camera* c : figure->GetComponentsInChildren<Camera>(true)) figureCameras_.emplace_back(c);
  }
  for (const Ref<Camera>& c : figureCameras_) {
    if (!c) continue;
    c->focus = body;
    c->figure = figure;
  }
  for (CameraGuard& g : guards_) {
    Camera* c = g.camera();
    if (!c) continue;
    c->focus = body;
    c->figure = figure;
    if (c->IsActiveAndEnabled()) g.Place(engine(), focus, water_, dt);
  }
}

}  // namespace wob
