/*
 * Supplies the play scene's answers to the hooks of PlayerBubble: whether input is paused, how the
 * stick maps to the world, and which pushes the ragdoll gets. The pushes go through rc and are
 * skipped without it.
 */
#include "game/player/BoundController.h"

#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "game/stage/SoundController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Quat.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"

namespace wob {

bool BoundController::Paused() const {
  return pc && pc->isPause != 0;
}

Vec3 BoundController::StickToWorld(Vec3 stick) const {
  Camera* cam = Camera::Main(engine());
  // Only the yaw is used, so a camera looking down does not tilt the stick's direction into the
  // ground. Without a camera the stick is passed on unchanged.
  float yaw = cam ? cam->transform().EulerAngles().y : 0;
  return Quat::Euler(0, yaw, 0) * stick;
}

void BoundController::OnRelease() {
  if (isSuiko != 1 || kos <= 100 || !rc) return;
  Rigidbody* torso = rc->bod.get();
  // A torso already moving at 70 or more along z gets no further launch.
  if (torso && torso->Velocity().z >= 70) return;
  float x = movementInput.x;
  // A nearly centred stick gets a random sideways share instead. An x of 0.5 pushes 35 sideways,
  // with the forward push fixed at 52.5.
  if (x > -0.2f && x < 0.2f) x = engine().GetRandom().Range(-0.5f, 0.5f);
  rc->PushRug({x * 70, 0, 52.5f});
  Puff();
}

void BoundController::PullDown() {
  if (kos <= 200 || check != 1 || touch != 1 || Carby != 0 || !rc) return;
  // The pull depends on isSkin, and values other than 0, 1 and 2 get none.
  if (isSkin == 0 || isSkin == 2) {
    rc->PushRug(Vec3::Up() * (isNow == 1 ? -1.2f : -1.3f));
  } else if (isSkin == 1) {
    rc->PushRug(Vec3::Up() * -2.5f);
  }
}

WOB_REGISTER(BoundController, t) {
  DescribeBubbleFieldsToCam(t);
  t.Field("pc", &BoundController::pc);
  DescribeBubbleFieldsAfterPc(t);
}

}  // namespace wob
