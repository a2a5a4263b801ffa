#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Mesh.h"
#include "platform/Vec3.h"

namespace wob {

// Deforms the mesh of the MeshRenderer on its object towards an ellipsoid around
// `gizmoPosition` (local space) with radii `radius` x `gizmoScale`. `percentage` 0 leaves the
// mesh as authored, 100 puts every vertex on the ellipsoid; beyond 100 it overshoots.
// Only its values live in the simulation: the deformed mesh is built when something asks.
class Spherify : public Component {
 public:
  float percentage = 100;
  Vec3 gizmoPosition;
  Vec3 gizmoScale{1, 1, 1};
  float radius = 0.5f;

  // The renderer's mesh deformed by the current values; rebuilt only when something changed.
  // Null when the object has no MeshRenderer.
  MeshPtr Deformed();
  // The pure deformation, for any mesh.
  static Mesh Deform(const Mesh& source, float percentage, Vec3 gizmoPosition, Vec3 gizmoScale,
                     float radius);

 private:
  MeshPtr source_;
  MeshPtr result_;
  float builtPercentage_ = 0;
  Vec3 builtPosition_, builtScale_;
  float builtRadius_ = 0;
  uint32_t builtVersion_ = 0;
};

}  // namespace wob
