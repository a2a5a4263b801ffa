#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Mesh.h"
#include "platform/physics/MeshSource.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"

namespace wob {

// Draws a mesh with a material at its object's transform.
// Scene data: "mesh" (a primitive name, see Primitives.h), "material", "castShadows",
// "receiveShadows". Code may give it a mesh of its own with SetMesh. A MeshCollider on the same
// object takes its shape from the mesh drawn.
class MeshRenderer : public Component, public MeshSource {
 public:
  MeshName mesh = "cube";
  MaterialPtr material;  // shared; null draws as the default white material
  bool castShadows = true;
  bool receiveShadows = true;

  // The mesh drawn: the one set by code, else the primitive named by `mesh`.
  MeshPtr GetMesh() const;
  MeshPtr SharedMesh() const override { return GetMesh(); }
  void SetMesh(MeshPtr m);

  MaterialPtr SharedMaterial() const { return material; }
  void SetSharedMaterial(MaterialPtr m);
  // This renderer's private copy of its material, made on first use; edits stay local.
  Material& OwnMaterial();

  wob::Color Color() const;
  void SetColor(wob::Color c);  // on the private copy
  void SetMainTextureScale(Vec2 tiling);
  void SetMainTextureOffset(Vec2 offset);
  Vec2 MainTextureOffset() const;

 private:
  MeshPtr custom_;
  bool ownsMaterial_ = false;
};

}  // namespace wob
