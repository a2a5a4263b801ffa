#include "game/stage/MaterialController.h"

#include "game/stage/MaterialManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace wob {
namespace {

// Entry k of a table; null when the table is missing or too short for the look.
MaterialPtr Pick(const std::vector<MaterialPtr>* table, int k) {
  if (!table || k < 0 || k >= static_cast<int>(table->size())) return nullptr;
  return (*table)[static_cast<size_t>(k)];
}

}  // namespace

void MaterialController::OnStart() {
  int k = engine().GetStore().GetInt("isNewMat", 0);
  if (GameObject* o = engine().Find("MaterialManager")) mm = o->GetComponent<MaterialManager>();
  if (mm) {
    // Phase 3 keeps the scene's material but still follows the sky.
    if (phase != 3) {
      if (MaterialPtr m = Pick(mm->SurfaceTable(phase), k)) StageMaterial = m;
    }
    if (MaterialPtr sky = Pick(mm->SkyTable(phase), k)) {
      RenderSettings::SetSceneSkybox(engine(), sky);
    }
  }
  auto* r = GetComponent<MeshRenderer>();
  if (!r) return;
  // No material in the data: the renderer keeps the one it has.
  if (StageMaterial) r->SetSharedMaterial(StageMaterial);
  if (isPaint == 0) {
    r->SetMainTextureScale({static_cast<float>(yoko), static_cast<float>(tate)});
  }
}

WOB_REGISTER(MaterialController, t) {
  t.Field("StageMaterial", &MaterialController::StageMaterial)
      .Field("yoko", &MaterialController::yoko)
      .Field("tate", &MaterialController::tate)
      .Field("mm", &MaterialController::mm)
      .Field("isPaint", &MaterialController::isPaint)
      .Field("phase", &MaterialController::phase);
}

}  // namespace wob
