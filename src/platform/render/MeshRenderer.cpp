/*
 * Chooses what a renderer draws with. A mesh set by code wins over the named primitive. The
 * material stays shared until the first colour, tiling or offset edit goes through OwnMaterial,
 * which swaps in a private clone; the getters never clone.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/ComponentRegistry.h"
#include "platform/render/Primitives.h"

namespace wob {

MeshPtr MeshRenderer::GetMesh() const {
  return custom_ ? custom_ : PrimitiveMesh(mesh.str());
}

// Null brings back the primitive named by `mesh`.
void MeshRenderer::SetMesh(MeshPtr m) {
  custom_ = std::move(m);
}

void MeshRenderer::SetSharedMaterial(MaterialPtr m) {
  material = std::move(m);
  // Without this reset, the next edit after an earlier private copy would write straight into the
  // shared material.
  ownsMaterial_ = false;
}

Material& MeshRenderer::OwnMaterial() {
  if (!ownsMaterial_ || !material) {
    material = material ? material->Clone() : std::make_shared<Material>();
    // A copy is nobody's shared material: it reads back as its values, not a name.
    material->name.clear();
    ownsMaterial_ = true;
  }
  return *material;
}

wob::Color MeshRenderer::Color() const {
  return material ? material->color : wob::Color{};
}

void MeshRenderer::SetColor(wob::Color c) {
  OwnMaterial().color = c;
}

void MeshRenderer::SetMainTextureScale(Vec2 tiling) {
  OwnMaterial().tiling = tiling;
}

void MeshRenderer::SetMainTextureOffset(Vec2 offset) {
  OwnMaterial().offset = offset;
}

Vec2 MeshRenderer::MainTextureOffset() const {
  return material ? material->offset : Vec2{};
}

WOB_REGISTER(MeshRenderer, t) {
  t.Field("mesh", &MeshRenderer::mesh)
      .Field("material", &MeshRenderer::material)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace wob
