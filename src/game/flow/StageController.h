#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/render/Material.h"

namespace wob {

class AnalyticsManager;

// Shows the one stage of the play scene that "DLevel" selects and logs the stage start once
// per load, as soon as the install has a segment. Clears read the length of StagesX.
class StageController : public Component {
 public:
  std::vector<Ref<GameObject>> Stages;   // kept for the scene data; not read
  std::vector<Ref<GameObject>> StagesX;  // the campaign, in order
  int isNow = 0;                         // 1-based index of the stage shown in this load
  int isTNow = 0;                        // "SLevel" at start
  int nLevel = 0;                        // running index while the stages are switched
  std::vector<MaterialPtr> sky;          // kept for the scene data; not read
  Ref<AnalyticsManager> fm;
  int hakka = 0;  // 1 once this load has logged its stage start

  // Brings the stored progress into range before any component of the scene reads it.
  void OnCreate() override;
  void OnStart() override;
  void OnStep() override;

 private:
  void LogStartOnceSegmented();
};

}  // namespace wob
