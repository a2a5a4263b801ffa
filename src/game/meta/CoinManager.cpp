/*
 * Keeps a running coin total that is loaded from the store once at start and written back on each
 * count, so the member and the stored value move together. Each count refreshes the label and may
 * start a grow-and-return pulse, with isSize as the latch that lets one pulse finish before the
 * next. Sound runs apart from the counting: Tick hands out time slots, so calls that arrive
 * together are spaced out.
 */
#include "game/meta/CoinManager.h"

#include <algorithm>
#include <string>

#include "game/meta/ScreenCue.h"
#include "game/meta/ScreenTweens.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/Tweens.h"
#include "platform/ui/Text.h"

namespace wob {

void CoinManager::OnStart() {
  coinCount = engine().GetStore().GetInt("coinCount", 0);
  ShowCount();
  // The later tweens return to the scales read here, so they must be read while both elements are
  // at rest.
  if (coinCanvas) iniScale = coinCanvas->transform().LocalScale();
  if (coinText) iniScaleText = coinText->transform().LocalScale();
}

void CoinManager::ShowCount() {
  if (coinText) coinText->SetLabel(std::to_string(coinCount));
}

void CoinManager::CountUp() {
  coinCount += 1;
  ShowCount();
  // Counts that land during a pulse still add up but start no tween; the latch opens again after
  // both halves, 0.2 s in all.
  if (isSize == 0 && coinText) {
    isSize = 1;
    Ref<CoinManager> self = this;
    Transform& label = coinText->transform();
    engine()
        .GetTweens()
        .Scale(label, iniScaleText * kPulse, kPulseSeconds)
        .OnComplete([self, &label] {
          if (!self) return;
          self->engine()
              .GetTweens()
              .Scale(label, self->iniScaleText, kPulseSeconds)
              .OnComplete([self] {
                if (self) self->isSize = 0;
              });
        });
  }
  engine().GetStore().SetInt("coinCount", coinCount);
}

void CoinManager::Tick() {
  const double now = engine().GetTime().Now();
  // Three calls at time 10 get delays of 0, 0.045 and 0.09, as each moves nextTick_ one gap past
  // its own slot. After a quiet spell nextTick_ lies in the past, and the max lifts it to now.
  const double delay = std::max(nextTick_, now) - now;
  nextTick_ = now + delay + kTickGap;
  if (delay <= 0) {
    PlayScreenCue(engine(), "coin", kTickVolume);
    return;
  }
  engine().Invoke(*this, static_cast<float>(delay),
                  [this] { PlayScreenCue(engine(), "coin", kTickVolume); });
}

void CoinManager::DispCoinCanvas() {
  screen_tweens::Pop(coinCanvas.get(), iniScale);
}

void CoinManager::OutCoinCanvas() {
  screen_tweens::ShrinkAway(coinCanvas.get());
}

WOB_REGISTER(CoinManager, t) {
  t.Field("coinCount", &CoinManager::coinCount)
      .Field("coinText", &CoinManager::coinText)
      .Field("coinCanvas", &CoinManager::coinCanvas)
      .Field("iniScale", &CoinManager::iniScale)
      .Field("iniScaleText", &CoinManager::iniScaleText)
      .Field("isSize", &CoinManager::isSize)
      .Field("isStart", &CoinManager::isStart)
      .Op("CountUp", &CoinManager::CountUp)
      .Op("DispCoinCanvas", &CoinManager::DispCoinCanvas)
      .Op("OutCoinCanvas", &CoinManager::OutCoinCanvas);
}

}  // namespace wob
