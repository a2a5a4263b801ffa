/*
 * Drives the result panel from pop to payout with one counter, isClear. The pop sets it to 1,
 * physics steps advance it, one value releases the coin images and a later one returns it to 0, so
 * the panel can pop again. The images carry their coins to the counter on their own; this class
 * only keeps references to them, so that Paying can tell when the last one has gone.
 */
#include "game/meta/ResultManager.h"

#include "game/meta/CoinManager.h"
#include "game/meta/ScreenCue.h"
#include "game/meta/ScreenTweens.h"
#include "game/stage/GoalController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Tweens.h"
#include "platform/ui/Text.h"

namespace wob {

void ResultManager::OnStart() {
  if (resultCanvas) {
    // The shown scale is read before it is zeroed; in the other order the pop would have nothing
    // to grow to.
    iniScale = resultCanvas->transform().LocalScale();
    resultCanvas->transform().SetLocalScale(Vec3::Zero());
    resultCanvas->SetActive(false);
  }
  if (GameObject* o = engine().Find("CoinManager")) cm = o->GetComponent<CoinManager>();
}

void ResultManager::ScaleResultCanvas() {
  // A pop while one is still counting would pay twice.
  if (isClear != 0) return;
  engine().Log("ScaleResultCanvas");
  isClear = 1;
  PlayScreenCue(engine(), "pop", screen_tweens::kPopVolume);
  screen_tweens::Pop(resultCanvas.get(), iniScale);
  if (cm) cm->DispCoinCanvas();
}

void ResultManager::OutResultCanvas() {
  screen_tweens::ShrinkAway(resultCanvas.get());
}

void ResultManager::OnStep() {
  if (isClear < 1) return;
  // The pop leaves 1, so the 29th step reaches 30 and bursts, and the 100th reaches 101 and goes
  // back to idle.
  isClear += 1;
  if (isClear == kBurstStep) Burst();
  if (isClear >= kIdleStep) isClear = 0;
}

bool ResultManager::Paying() {
  // Until the burst step the list does not yet hold this burst's images, so the counter has to
  // answer for them.
  if (isClear >= 1 && isClear < kBurstStep) return true;
  // An image switches itself off as it arrives, so an inactive one is finished even while its
  // reference is still set.
  std::erase_if(coins_, [](const Ref<GameObject>& c) { return !c || !c->ActiveSelf(); });
  return !coins_.empty();
}

void ResultManager::Burst() {
  GameObject* goal = engine().FindWithTag("Goal");
  auto* gc = goal ? goal->GetComponent<GoalController>() : nullptr;
  // Without a tagged goal or its GoalController the clear counts as an ordinary one: 10 images
  // worth 100 coins, against 20 worth 200.
  bool perfect = gc && gc->ishit == 1;
  for (int i = 0; i < (perfect ? kPerfectCoins : kCoins); ++i) {
    if (perfect) PulseText();
    GenCoinImg();
  }
}

void ResultManager::PulseText() {
  if (!resultText) return;
  resultText->SetLabel("X200");
  // Every pulse of a burst starts from the same scale, so together they read as one.
  Transform& t = resultText->transform();
  Vec3 s = t.LocalScale();
  Ref<Text> text = resultText;
  engine().GetTweens().Scale(t, s * kTextPulse, kTextPulseSeconds).OnComplete([text, s] {
    if (text) text->engine().GetTweens().Scale(text->transform(), s, kTextPulseSeconds);
  });
}

void ResultManager::GenCoinImg() {
  if (!resultCanvas) return;
  GameObject& coin = engine().Instantiate("CoinImg");
  coin.transform().SetParent(&resultCanvas->transform(), true);
  if (GenPos) coin.transform().SetLocalPosition(GenPos->transform().LocalPosition());
  coins_.push_back(&coin);
}

WOB_REGISTER(ResultManager, t) {
  t.Field("resultCanvas", &ResultManager::resultCanvas)
      .Field("iniScale", &ResultManager::iniScale)
      .Field("resultText", &ResultManager::resultText)
      .Field("isClear", &ResultManager::isClear)
      .Field("GenPos", &ResultManager::GenPos)
      .Field("cm", &ResultManager::cm)
      .Op("ScaleResultCanvas", &ResultManager::ScaleResultCanvas)
      .Op("OutResultCanvas", &ResultManager::OutResultCanvas)
      .Op("GenCoinImg", &ResultManager::GenCoinImg);
}

}  // namespace wob
