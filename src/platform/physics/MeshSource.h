#pragma once

#include "platform/Mesh.h"

namespace wob {

// Implemented by a component that holds an object's mesh (the renderer's mesh filter), so that
// a MeshCollider on the same object can take its shape without knowing the renderer.
class MeshSource {
 public:
  virtual ~MeshSource() = default;
  virtual MeshPtr SharedMesh() const = 0;
};

}  // namespace wob
