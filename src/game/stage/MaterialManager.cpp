/*
 * Holds the material tables and settles one current stage material. OnStart takes that choice from
 * a stored number, drawing and storing a new one when it is above kMaxStageMaterial. Two arrays of
 * member pointers map a phase to its surface and sky vectors; the lookups and the registration
 * share them. The lookups do not depend on OnStart, as they return addresses of fields.
 */
#include "game/stage/MaterialManager.h"

#include <array>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Store.h"

namespace wob {
namespace {

using Table = std::vector<MaterialPtr> MaterialManager::*;

// The order carries the meaning: entry 0 is phase 1, up to entry 8 for phase 9.
constexpr std::array<Table, 9> kSurfaces = {
    &MaterialManager::materials1, &MaterialManager::materials2, &MaterialManager::materials3,
    &MaterialManager::materials4, &MaterialManager::materials5, &MaterialManager::materials6,
    &MaterialManager::materials7, &MaterialManager::materials8, &MaterialManager::materials9};
constexpr std::array<Table, 9> kSkies = {
    &MaterialManager::sky1, &MaterialManager::sky2, &MaterialManager::sky3,
    &MaterialManager::sky4, &MaterialManager::sky5, &MaterialManager::sky6,
    &MaterialManager::sky7, &MaterialManager::sky8, &MaterialManager::sky9};

}  // namespace

void MaterialManager::OnStart() {
  Store& store = engine().GetStore();
  Segment = store.GetString("UserSegment");
  isNow = store.GetInt("StageMaterial", 1);
  if (isNow > kMaxStageMaterial) {
    int count = static_cast<int>(materials.size());
    store.SetInt("StageMaterial", engine().GetRandom().Range(1, count - 5));
    // Read back so that isNow holds the number just stored.
    isNow = store.GetInt("StageMaterial", 1);
  }
  // A stored value outside the list names no material rather than reading past it.
  bool inList = isNow >= 1 && isNow <= static_cast<int>(materials.size());
  // Stored numbers start at 1, so 1 names materials[0].
  mnow = inList ? materials[static_cast<size_t>(isNow - 1)] : nullptr;
}

const std::vector<MaterialPtr>* MaterialManager::SurfaceTable(int phase) const {
  if (phase < 1 || phase > 9) return nullptr;
  // Points into this object, so phase 4 gives the address of materials4, valid only while the
  // manager lives.
  return &(this->*kSurfaces[static_cast<size_t>(phase - 1)]);
}

const std::vector<MaterialPtr>* MaterialManager::SkyTable(int phase) const {
  if (phase < 1 || phase > 9) return nullptr;
  return &(this->*kSkies[static_cast<size_t>(phase - 1)]);
}

WOB_REGISTER(MaterialManager, t) {
  t.Field("materials", &MaterialManager::materials);
  const char* surfaces[] = {"materials1", "materials2", "materials3", "materials4", "materials5",
                            "materials6", "materials7", "materials8", "materials9"};
  const char* skies[] = {"sky1", "sky2", "sky3", "sky4", "sky5", "sky6", "sky7", "sky8", "sky9"};
  // Names and member pointers pair up by index, so both name lists must keep the order of the
  // arrays.
  for (size_t i = 0; i < 9; ++i) t.Field(surfaces[i], kSurfaces[i]);
  for (size_t i = 0; i < 9; ++i) t.Field(skies[i], kSkies[i]);
  t.Field("isNow", &MaterialManager::isNow)
      .Field("mnow", &MaterialManager::mnow)
      .Field("Segment", &MaterialManager::Segment);
}

}  // namespace wob
