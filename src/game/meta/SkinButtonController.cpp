/*
 * Decides at start whether the skin button and its dot exist, and records a press so that the dot
 * stays away on later loads. The stored "isPochi" links the two: 1 means pressed, and start-up
 * sets it back to 0 on chosen levels. "RealisPochi" is separate and is never cleared here, so
 * re-arming the dot does not report the first opening again.
 */
#include "game/meta/SkinButtonController.h"

#include "game/ads/AnalyticsManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {
namespace {

// Levels on which the dot is armed again.
bool RearmsDot(int level) {
  for (int l : {20, 25, 30, 35, 60, 100}) {
    if (l == level) return true;
  }
  return false;
}

}  // namespace

void SkinButtonController::OnStart() {
  Store& store = engine().GetStore();
  isNow = store.GetInt("TextLevel", 1);
  // Must precede the read of "isPochi" below: at level 20 a stored 1 becomes 0 first, and the dot
  // survives.
  if (RearmsDot(isNow)) store.SetInt("isPochi", 0);
  if (isNow <= kLastLevelWithout) engine().Destroy(gameObject());
  if (store.GetInt("isPochi", 0) == 1 && pochi) engine().Destroy(*pochi);
}

void SkinButtonController::Pushpochi() {
  Store& store = engine().GetStore();
  if (store.GetInt("isPochi") == 0) {
    if (store.GetInt("RealisPochi") == 0) {
      if (AnalyticsManager* fm = AnalyticsManager::Find(engine())) fm->InitialOpenSkinCanvavs();
      store.SetInt("RealisPochi", 1);
    }
    store.SetInt("isPochi", 1);
  }
  // Outside the test, so the dot goes even when the press was already recorded.
  if (pochi) engine().Destroy(*pochi);
}

WOB_REGISTER(SkinButtonController, t) {
  t.Field("pochi", &SkinButtonController::pochi)
      .Field("isNow", &SkinButtonController::isNow)
      .Op("Pushpochi", &SkinButtonController::Pushpochi);
}

}  // namespace wob
