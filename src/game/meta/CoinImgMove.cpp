#include "game/meta/CoinImgMove.h"

#include <cmath>

#include "game/meta/CoinManager.h"
#include "maths/Maths.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/Tweens.h"

namespace wob {

void CoinImgMove::OnStart() {
  coinIconObject = engine().Find("TargetCoinPos");
  MoveCoin();
  if (GameObject* o = engine().Find("CoinManager")) cm = o->GetComponent<CoinManager>();
}

void CoinImgMove::MoveCoin() {
  float a = engine().GetRandom().Range(0.0f, 360.0f) * 3.14159265f / 180.0f;
  Vec3 p = transform().Position();
  Vec3 spread{p.x + SpreadRadius * math::Sin(a), p.y + SpreadRadius * math::Cos(a), p.z};
  // The icon's place is taken now: a counter that moves later is not followed.
  Vec3 goal = coinIconObject ? coinIconObject->transform().Position() : spread;
  Tweens& tw = engine().GetTweens();
  Ref<CoinImgMove> self = this;
  tw.NewSequence(gameObject())
      .Append(tw.Move(transform(), spread, SpreadDuration).SetEase(Ease::OutCubic))
      .Append(tw.Move(transform(), goal, GoalDuration).SetEase(Ease::InCubic))
      .AppendCallback([self] {
        if (self) self->Arrive();
      });
}

void CoinImgMove::Arrive() {
  gameObject().SetActive(false);
  // One commit for the image's coins: a burst of twenty images otherwise synced the store
  // two hundred times in one frame.
  engine().GetStore().Atomically([&] {
    for (int i = 0; i < kCoinsPerImage; ++i) {
      if (cm) cm->CountUp();
    }
  });
  if (cm) cm->Tick();
  engine().Destroy(gameObject());
}

WOB_REGISTER(CoinImgMove, t) {
  t.Field("Target", &CoinImgMove::Target)
      .Field("Crysta", &CoinImgMove::Crysta)
      .Field("SpreadDuration", &CoinImgMove::SpreadDuration)
      .Field("SpreadRadius", &CoinImgMove::SpreadRadius)
      .Field("GoalDuration", &CoinImgMove::GoalDuration)
      .Field("coinIconObject", &CoinImgMove::coinIconObject)
      .Field("buffer", &CoinImgMove::buffer)
      .Field("cm", &CoinImgMove::cm)
      .Op("MoveCoin", &CoinImgMove::MoveCoin);
}

}  // namespace wob
