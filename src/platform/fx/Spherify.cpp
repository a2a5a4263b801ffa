/*
 * Blends a mesh's vertices and normals towards an ellipsoid. Deform does the arithmetic on a copy
 * and touches no component state; Deformed applies it to the renderer's mesh and keeps the result
 * until an input differs from the recorded ones.
 */
#include "platform/fx/Spherify.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/render/MeshRenderer.h"

namespace wob {

Mesh Spherify::Deform(const Mesh& source, float percentage, Vec3 gizmoPosition, Vec3 gizmoScale,
                      float radius) {
  Mesh out = source;
  float k = percentage / 100;
  // Positions may overshoot but normals may not: at 150 percent a vertex goes 1.5 times the way,
  // while its normal is fully the ellipsoid's.
  float nk = std::clamp(k, 0.0f, 1.0f);
  bool hasNormals = source.normals.size() == source.vertices.size();
  // An ellipsoid's normal is the unit direction divided by the scale on each axis; a near-zero
  // scale leaves that component undivided.
  auto div = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
  for (size_t i = 0; i < out.vertices.size(); ++i) {
    Vec3 v = source.vertices[i];
    Vec3 dir = (v - gizmoPosition).Normalized();
    // A vertex at the centre has no direction of its own; its normal serves.
    if (dir == Vec3::Zero() && hasNormals) dir = source.normals[i].Normalized();
    Vec3 target = gizmoPosition + Vec3::Scale(dir * radius, gizmoScale);
    out.vertices[i] = v + (target - v) * k;
    if (hasNormals) {
      Vec3 onSphere =
          Vec3{div(dir.x, gizmoScale.x), div(dir.y, gizmoScale.y), div(dir.z, gizmoScale.z)}
              .Normalized();
      Vec3 n = source.normals[i] * (1 - nk) + onSphere * nk;
      out.normals[i] = n == Vec3::Zero() ? source.normals[i] : n.Normalized();
    }
  }
  return out;
}

MeshPtr Spherify::Deformed() {
  auto* renderer = GetComponent<MeshRenderer>();
  if (!renderer) return nullptr;
  MeshPtr src = renderer->GetMesh();
  if (!src) return nullptr;
  // Edits made in place to the source mesh are noticed only through its version number.
  bool same = result_ && src == source_ && src->version == builtVersion_ &&
              percentage == builtPercentage_ && gizmoPosition == builtPosition_ &&
              gizmoScale == builtScale_ && radius == builtRadius_;
  if (same) return result_;
  // Counting on from the last result gives each rebuild a new version, even when the source mesh
  // was swapped.
  uint32_t next = result_ ? result_->version + 1 : 1;
  result_ = std::make_shared<Mesh>(Deform(*src, percentage, gizmoPosition, gizmoScale, radius));
  result_->version = next;
  source_ = src;
  builtVersion_ = src->version;
  builtPercentage_ = percentage;
  builtPosition_ = gizmoPosition;
  builtScale_ = gizmoScale;
  builtRadius_ = radius;
  return result_;
}

WOB_REGISTER(Spherify, t) {
  t.Field("percentage", &Spherify::percentage)
      .Field("gizmoPosition", &Spherify::gizmoPosition)
      .Field("gizmoScale", &Spherify::gizmoScale)
      .Field("radius", &Spherify::radius);
}

}  // namespace wob
