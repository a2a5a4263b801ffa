/*
 * Tests whether a mesh stands between the eye and the figure. The constructor lays out segments
 * that stop short of the figure, and Blocked carries them into mesh space, where the box from
 * BoxOf spares the triangle loop for those that miss. The on flag is set last, so a half-built set
 * of lines blocks nothing.
 */
#include "backends/gles/SightLine.h"

#include <algorithm>
#include <cmath>

namespace wob::gles {
namespace {

glm::vec3 G(Vec3 v) {
  return {v.x, v.y, v.z};
}

// Whether the segment a + t d (t in 0..1) passes through the box.
bool SegmentHitsBox(glm::vec3 a, glm::vec3 d, const SightLine::Box& b) {
  // Each axis narrows the stretch of t inside the box: 0.2 to 0.6 on x and 0.7 to 0.9 on y do not
  // overlap, so it misses.
  float t0 = 0, t1 = 1;
  for (int k = 0; k < 3; ++k) {
    // Parallel to this pair of faces: dividing would blow up, and the start point alone decides.
    if (std::fabs(d[k]) < 1e-9f) {
      if (a[k] < b.lo[k] || a[k] > b.hi[k]) return false;
      continue;
    }
    float u = (b.lo[k] - a[k]) / d[k], v = (b.hi[k] - a[k]) / d[k];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

// Moller-Trumbore, both faces.
bool SegmentHitsTriangle(glm::vec3 a, glm::vec3 d, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2) {
  glm::vec3 e1 = p1 - p0, e2 = p2 - p0;
  glm::vec3 h = glm::cross(d, e2);
  float det = glm::dot(e1, h);
  // Near zero when the segment runs parallel to the triangle's plane or the triangle has no area.
  if (std::fabs(det) < 1e-12f) return false;
  float inv = 1 / det;
  glm::vec3 s = a - p0;
  float u = glm::dot(s, h) * inv;
  if (u < 0 || u > 1) return false;
  glm::vec3 q = glm::cross(s, e1);
  float v = glm::dot(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  float t = glm::dot(e2, q) * inv;
  return t >= 0 && t <= 1;
}

}  // namespace

SightLine::SightLine(glm::vec3 eye, glm::vec3 figure, glm::vec3 right, glm::vec3 up, float radius,
                     float margin)
    : from_(eye) {
  const glm::vec3 around[kLines] = {glm::vec3(0), right, -right, up, -up};
  for (int k = 0; k < kLines; ++k) {
    glm::vec3 end = figure + around[k] * radius;
    glm::vec3 way = end - eye;
    float length = glm::length(way);
    if (length <= margin + 0.01f) return;  // the eye is at the figure: nothing can be between
    to_[k] = end - way / length * margin;
  }
  on_ = true;
}

SightLine::Box SightLine::BoxOf(const Mesh& mesh) {
  Box b;
  if (mesh.vertices.empty()) return b;
  b.lo = b.hi = G(mesh.vertices[0]);
  for (Vec3 v : mesh.vertices) {
    b.lo = glm::min(b.lo, G(v));
    b.hi = glm::max(b.hi, G(v));
  }
  return b;
}

bool SightLine::Blocked(const Mesh& mesh, const Box& box, const glm::mat4& world) const {
  if (!on_ || mesh.TriangleCount() > kMaxTriangles) return false;
  // A flattened matrix has no usable inverse; a uniform scale of 0.00001 gives 1e-15 and is passed
  // over.
  if (std::fabs(glm::determinant(glm::mat3(world))) < 1e-12f) return false;
  // In the mesh's own space one inverse serves the box and every triangle.
  glm::mat4 inv = glm::inverse(world);
  const glm::vec3 a(inv * glm::vec4(from_, 1));
  const auto& v = mesh.vertices;
  const auto n = static_cast<uint32_t>(v.size());
  for (const glm::vec3& to : to_) {
    // Left unnormalised, so t still runs from 0 at the eye to 1 at the line's end, whatever the
    // scale.
    const glm::vec3 d = glm::vec3(inv * glm::vec4(to, 1)) - a;
    if (!SegmentHitsBox(a, d, box)) continue;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      uint32_t i0 = mesh.indices[i], i1 = mesh.indices[i + 1], i2 = mesh.indices[i + 2];
      if (i0 >= n || i1 >= n || i2 >= n) continue;
      if (SegmentHitsTriangle(a, d, G(v[i0]), G(v[i1]), G(v[i2]))) return true;
    }
  }
  return false;
}

}  // namespace wob::gles
