/*
 * Answers snow and hall triggers with an effect at the spike's own position as long as isHit is 0.
 * OnStep counts only while isHit is 1, so throwing and counting exclude each other.
 */
#include "game/stage/ChilToge.h"

#include "game/player/PlayerController.h"
#include "game/stage/SoundController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace wob {

void ChilToge::OnStart() {
  iniSca = transform().LocalScale();
  mr = GetComponent<MeshRenderer>();
}

void ChilToge::OnTriggerEnter(Collider& other) {
  const GameObject& o = other.gameObject();
  if (isHit != 0 || !(o.CompareTag("Snow") || o.CompareTag("Hall"))) return;
  engine().Instantiate("Fire", transform().Position(), Quat::Identity());
}

void ChilToge::OnStep() {
  // A value other than 0 or 1 stops both the throwing and the count.
  if (isHit == 1) ++buffer;
}

WOB_REGISTER(ChilToge, t) {
  t.Field("buffer", &ChilToge::buffer)
      .Field("iniSca", &ChilToge::iniSca)
      .Field("isHit", &ChilToge::isHit)
      .Field("mr", &ChilToge::mr)
      .Field("pc", &ChilToge::pc)
      .Field("sc", &ChilToge::sc);
}

}  // namespace wob
