#include "game/ads/AdsManager.h"

#include "game/ads/StageInste.h"
#include "game/flow/Keeper.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

Ref<AdsManager> AdsManager::instance;

void AdsManager::OnCreate() {
  // A reloaded scene's copy removes itself here, before its ad components could start the
  // SDKs a second time (a destroyed object never starts).
  KeepSingle(*this, instance);
}

void AdsManager::OnStart() {
  engine().GetTime().SetTargetFrameRate(60);
  counter_flag = true;
}

void AdsManager::OnFrame() {
  if (counter_flag) elapsedTime += engine().GetTime().DeltaTime();
}

WOB_REGISTER(AdsManager, t) {
  t.Field("count", &AdsManager::count)
      .Field("elapsedTime", &AdsManager::elapsedTime)
      .Field("counter_flag", &AdsManager::counter_flag)
      .Field("isAd", &AdsManager::isAd)
      .Field("si", &AdsManager::si)
      .SingleInstance();
}

}  // namespace wob
