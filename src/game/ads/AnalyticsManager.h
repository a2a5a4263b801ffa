#pragma once

#include "platform/Component.h"

namespace wob {

class Engine;

// The one door to the analytics SDK. Every event carries the user's segment and reads its
// other values from the progress store at the moment of the report. Callers find it on the
// object named "AnalyticsManager" (see Find) when they report; it keeps no state.
class AnalyticsManager : public Component {
 public:
  // The component on the active object named "AnalyticsManager", or null.
  static AnalyticsManager* Find(Engine& engine);

  void AddOpen();       // "App_Open"
  void StageStart();    // "Stage_Start"
  void StageClear();    // "Stage_Clear": after "TextLevel" moved on, before the counts reset
  void GetPerfect();    // "Get_Perfect"
  void StageFail();     // "Stage_Fail": after "FailCount" was raised
  void StageRestart();  // "Stage_Restart"
  // i = 0: an ad was ready and is shown ("CanWatch" "true"); otherwise none was ("false").
  void WatchInste(int i);                // "Watch_Inste"
  void WatchInsteRestart(int i);         // "Watch_Inste_Restart"
  void StartWatchReward(int i, int ty);  // "Watch_Reward" for skin ty
  void GetReward(int ty);                // "Get_Skin_ByReward" for skin ty
  void InitialOpenSkinCanvavs();         // "Initial_Open_Skin"
  void OpenSkinCanvavs();                // "Open_Skin"
  void HitObject();                      // "Hit_Object"
};

}  // namespace wob
