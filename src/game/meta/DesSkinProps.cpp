/*
 * Compares the stored level with a threshold once at start and destroys its own object on the
 * wrong side of it.
 */
#include "game/meta/DesSkinProps.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {

void DesSkinProps::OnStart() {
  if (isTest != 0) return;
  int level = engine().GetStore().GetInt("TextLevel", 1);
  // With Ikiti 5, a non-zero isText removes the object at level 5 and keeps it at 4; isText 0
  // removes it at 4 and keeps it at 5.
  bool gone = isText != 0 ? level >= Ikiti : level < Ikiti;
  if (gone) engine().Destroy(gameObject());
}

WOB_REGISTER(DesSkinProps, t) {
  t.Field("isText", &DesSkinProps::isText)
      .Field("Ikiti", &DesSkinProps::Ikiti)
      .Field("isTest", &DesSkinProps::isTest);
}

}  // namespace wob
