#include "game/battle/EnemyRandomPos.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

void EnemyRandomPos::OnStart() {
  int p = engine().GetRandom().Range(0, 10);
  // Fewer positions than promised leave the object where it is.
  if (p < static_cast<int>(Poses.size())) transform().SetPosition(Poses[p]);
}

WOB_REGISTER(EnemyRandomPos, t) {
  t.Field("Poses", &EnemyRandomPos::Poses);
}

}  // namespace wob
