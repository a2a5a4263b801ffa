/*
 * Detaches the object once, when the count read before the increment is 9.
 */
#include "game/stage/AirOutController.h"

#include "platform/ComponentRegistry.h"

namespace wob {

void AirOutController::OnStep() {
  if (buffer++ == kDetachSteps - 1) transform().SetParent(nullptr, true);
}

WOB_REGISTER(AirOutController, t) {
  t.Field("buffer", &AirOutController::buffer);
}

}  // namespace wob
