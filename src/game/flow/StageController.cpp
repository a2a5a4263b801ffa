#include "game/flow/StageController.h"

#include "game/ads/AnalyticsManager.h"
#include "game/flow/ProgressKeys.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {

void StageController::OnCreate() {
  MakeProgressSound(engine());
}

void StageController::OnStart() {
  fm = AnalyticsManager::Find(engine());
  LogStartOnceSegmented();

  Store& store = engine().GetStore();
  isNow = store.GetInt("DLevel", 1);
  isTNow = store.GetInt("SLevel", 1);
  // The wrap of the campaign goes to the second stage: the first is played once per install.
  if (isNow > static_cast<int>(StagesX.size())) {
    store.SetInt("DLevel", 2);
    isNow = store.GetInt("DLevel", 1);
  }
  for (const Ref<GameObject>& stage : StagesX) {
    nLevel += 1;
    if (stage) stage->SetActive(isNow == nLevel);
  }
}

void StageController::OnStep() {
  LogStartOnceSegmented();
}

// Waiting for the segment makes the first stage start of an install carry it.
void StageController::LogStartOnceSegmented() {
  if (hakka != 0 || engine().GetStore().GetInt("isSegmented") != 1) return;
  if (fm) fm->StageStart();
  hakka = 1;
}

WOB_REGISTER(StageController, t) {
  t.Field("Stages", &StageController::Stages)
      .Field("StagesX", &StageController::StagesX)
      .Field("isNow", &StageController::isNow)
      .Field("isTNow", &StageController::isTNow)
      .Field("nLevel", &StageController::nLevel)
      .Field("sky", &StageController::sky)
      .Field("fm", &StageController::fm)
      .Field("hakka", &StageController::hakka)
      .RequiresObject("AnalyticsManager");
}

}  // namespace wob
