#include "game/player/RunController.h"

#include "game/ads/AnalyticsManager.h"
#include "game/ads/StageInste.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/StageController.h"
#include "game/player/BoundController.h"
#include "game/player/Ragcontroller.h"
#include "platform/Engine.h"
#include "platform/SceneFader.h"
#include "platform/Store.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/ui/FloatingJoystick.h"

namespace wob {

void RunController::OnStart() {
  RecordStartValues();
  Show(Comp, false);
  Show(face2, false);
  Show(face3, false);
  if (GameObject* o = engine().Find("FJ")) fj = o->GetComponent<FloatingJoystick>();
  rc = GetComponent<Ragcontroller>();
  PoseUntilStart();
  Show(cam3, false);
}

void RunController::OnFrame() {
  if (isPause != 0 || isFail != 0 || isComp != 0) return;
  Input& input = engine().GetInput();
  Store& store = engine().GetStore();
  if (feel_.countsPresses && input.Pressed()) store.Add("RCount", 1, 0);
  if (input.Held()) {
    isCheck = 1;
    movementInput = Steer(fj ? fj->Horizontal() : 0, fj ? fj->Vertical() : 0);
    if (isStart == 0) {
      if (ps) ps->Play();
      isStart = 1;
    }
  }
  if (input.Released()) isCheck = 0;
}

void RunController::OnStep() {
  Store& store = engine().GetStore();
  if (isSeg == 0 && store.GetInt("isSegmented") == 1) {
    Segment = store.GetString("UserSegment");
    isSeg = 1;
  }

  // The run clock keeps going while a skin screen pauses the rest.
  if (isStart == 1) {
    TickRunClock();
    if (startbuffer == feel_.faceSwitchStep) {
      Show(face1, true);
      Show(face2, false);
      Show(cam2, false);
    }
  }

  if (isPause != 0 || isFail != 0) return;
  if (isComp != 0) {
    CountCompletion();
    return;
  }
  if (isCheck == 0) {
    Show(face1, true);
    Show(face2, false);
    ShrinkBound();
  } else {
    FingerDown();
  }
}

void RunController::FingerDown() {
  if (startbuffer <= feel_.warmUpSteps) return;
  Show(face1, false);
  Show(face2, true);
  GrowBound();
  CapSpeed(15);
  Push();
}

void RunController::OnComp() {
  if (Decided() || isPause != 0 || isComp != 0) return;
  Store& s = engine().GetStore();
  // One commit: a kill part-way must not leave some level keys advanced and others not.
  s.Atomically([&] {
    s.SetInt("DLevel", AddCapped(s.GetInt("DLevel", 1), 1));
    s.SetInt("SLevel", AddCapped(s.GetInt("SLevel", 1), 1));
    s.SetInt("TextLevel", AddCapped(s.GetInt("TextLevel", 1), 1));
    // Entries 7 to 9 of the stage list are never reached by advancing.
    if (s.GetInt("DLevel", 1) == 7) {
      s.SetInt("DLevel", AddCapped(s.GetInt("DLevel", 1), 3));
      s.SetInt("SLevel", AddCapped(s.GetInt("SLevel", 1), 3));
    }
    // "DLevel" itself wraps at the next start of the play scene.
    if (sc && s.GetInt("DLevel", 1) > static_cast<int>(sc->StagesX.size())) {
      s.SetInt("isNewMat", AddCapped(s.GetInt("isNewMat"), 1));
      if (s.GetInt("isNewMat") == 3) s.SetInt("isNewMat", 0);
    }
    // The event reports the cleared attempt's counts, so they reset after it.
    if (AnalyticsManager* fm = AnalyticsManager::Find(engine())) fm->StageClear();
    s.SetInt("FailCount", 0);
    s.SetInt("RCount", 0);
  });

  isComp = 1;
  if (bc) bc->isGoal = 1;
  // The root stays at the start line while the bodies roll on: burst where the figure is.
  if (Comp && bod) Comp->transform().SetPosition(bod->transform().Position() + Vec3::Up() * 1.5f);
  Show(Comp, true);
  Show(face1, false);
  Show(face2, false);
  Show(face3, true);
  Show(cam1, false);
  Show(cam3, true);
  Show(rt, false);
  Show(tos, false);
}

void RunController::Fail() {
  if (isPause != 0 || isFail != 0) return;
  Store& s = engine().GetStore();
  s.Add("FailCount", 1, 0);
  if (AnalyticsManager* fm = AnalyticsManager::Find(engine())) fm->StageFail();
  isFail = 1;
  engine().Fader().FadeTo(engine().ActiveSceneName(), kFadeInterval);
}

void RunController::Restart() {
  if (Decided()) return;
  Store& s = engine().GetStore();
  s.Atomically([&] {
    s.SetInt("RetryCount", AddCapped(s.GetInt("RetryCount"), 1));
    // Every second restart offers an interstitial.
    if (s.GetInt("RetryCount") == 2) {
      if (GameObject* ads = engine().Find("AdsManager")) {
        si = ads->GetComponent<StageInste>();
        if (si) si->ShowAdRestart();
      }
      s.SetInt("RetryCount", 0);
    }
  });
  if (AnalyticsManager* fm = AnalyticsManager::Find(engine())) fm->StageRestart();
  engine().LoadScene(engine().ActiveSceneName());
}

void RunController::Acce() {
  if (isPause != 0 || !rc) return;
  rc->PushRug(movementInput * kPush);
}

void RunController::Rot() {
  if (isPause != 0 || !rc) return;
  rc->PushRotX(transform().Forward() * 700);
}

}  // namespace wob
