#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/render/Material.h"

namespace wob {

// The play scene's tables of surface materials and skies, one pair per look family ("phase"),
// each indexed by the look "isNewMat" (0, 1, 2). Surfaces pick from them on start.
class MaterialManager : public Component {
 public:
  std::vector<MaterialPtr> materials;  // indexed by "StageMaterial" - 1
  std::vector<MaterialPtr> materials1, materials2, materials3, materials4, materials5, materials6,
      materials7, materials8, materials9;
  std::vector<MaterialPtr> sky1, sky2, sky3, sky4, sky5, sky6, sky7, sky8, sky9;
  int isNow = 0;
  MaterialPtr mnow;
  std::string Segment;

  static constexpr int kMaxStageMaterial = 81;

  void OnStart() override;

  // The tables of a phase 1 to 9; null for any other phase.
  const std::vector<MaterialPtr>* SurfaceTable(int phase) const;
  const std::vector<MaterialPtr>* SkyTable(int phase) const;
};

}  // namespace wob
