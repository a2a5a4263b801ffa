#include "backends/bullet/GridMeshShape.h"

#include <algorithm>
#include <cmath>

namespace wob::bullet {

// Truncation is enough: anything left of the first cell clamps onto it, and so does NaN (a
// vertex or a box at infinity).
inline void GridMeshShape::Cell(float x, float z, int& cx, int& cz) const {
  auto index = [](float f, int n) {
    return f > 0 ? static_cast<int>(std::min(f, static_cast<float>(n - 1))) : 0;
  };
  cx = index((x - x0_) * invX_, nx_);
  cz = index((z - z0_) * invZ_, nz_);
}

GridMeshShape::GridMeshShape(btStridingMeshInterface* mesh, const float* vertices,
                             const int* indices, int triangles)
    : btTriangleMeshShape(mesh), vertices_(vertices), indices_(indices) {
  // A concave type that nothing in Bullet handles on its own: the tree mesh's type would have
  // this taken for a tree, the custom one for a distance field.
  m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
  btVector3 lo = m_localAabbMin, hi = m_localAabbMax;
  float ex = std::max(hi.x() - lo.x(), 1e-3f), ez = std::max(hi.z() - lo.z(), 1e-3f);
  // Bounds past the float range (a scale of 1e38) have no cells to speak of: one cell holds
  // everything.
  if (std::isfinite(ex) && std::isfinite(ez) && std::isfinite(lo.x()) && std::isfinite(lo.z())) {
    // About two triangles a cell, the cells as square as the extent allows.
    float cells = std::max(1.0f, static_cast<float>(triangles) / 2);
    nx_ = static_cast<int>(std::clamp(std::sqrt(cells * ex / ez), 1.0f, 4096.0f));
    nz_ = static_cast<int>(std::clamp(cells / static_cast<float>(nx_), 1.0f, 4096.0f));
    x0_ = lo.x();
    z0_ = lo.z();
    invX_ = static_cast<float>(nx_) / ex;
    invZ_ = static_cast<float>(nz_) / ez;
  } else {
    invX_ = invZ_ = 0;
  }

  // Two passes over the triangles' x-z boxes: count per cell, then fill.
  std::vector<int> box(static_cast<size_t>(triangles) * 4);
  start_.assign(static_cast<size_t>(nx_ * nz_) + 1, 0);
  for (int t = 0; t < triangles; ++t) {
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const float* v = vertices_ + 3 * indices_[3 * t + k];
      minX = std::min(minX, v[0]);
      maxX = std::max(maxX, v[0]);
      minZ = std::min(minZ, v[2]);
      maxZ = std::max(maxZ, v[2]);
    }
    int* b = &box[static_cast<size_t>(t) * 4];
    Cell(minX, minZ, b[0], b[1]);
    Cell(maxX, maxZ, b[2], b[3]);
    for (int cz = b[1]; cz <= b[3]; ++cz)
      for (int cx = b[0]; cx <= b[2]; ++cx) ++start_[static_cast<size_t>(cz * nx_ + cx) + 1];
  }
  for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
  items_.resize(static_cast<size_t>(start_.back()));
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  for (int t = 0; t < triangles; ++t) {
    const int* b = &box[static_cast<size_t>(t) * 4];
    for (int cz = b[1]; cz <= b[3]; ++cz)
      for (int cx = b[0]; cx <= b[2]; ++cx)
        items_[static_cast<size_t>(fill[static_cast<size_t>(cz * nx_ + cx)]++)] = t;
  }
  seen_.assign(static_cast<size_t>(triangles), 0);
}

void GridMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                        const btVector3& aabbMax) const {
  // A box gone to NaN (a body blown apart) overlaps nothing.
  if (!(aabbMin.x() <= aabbMax.x() && aabbMin.y() <= aabbMax.y() && aabbMin.z() <= aabbMax.z()))
    return;
  if (aabbMax.x() < m_localAabbMin.x() || aabbMin.x() > m_localAabbMax.x() ||
      aabbMax.y() < m_localAabbMin.y() || aabbMin.y() > m_localAabbMax.y() ||
      aabbMax.z() < m_localAabbMin.z() || aabbMin.z() > m_localAabbMax.z())
    return;
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  int x0, z0, x1, z1;
  Cell(aabbMin.x(), aabbMin.z(), x0, z0);
  Cell(aabbMax.x(), aabbMax.z(), x1, z1);
  btVector3 tri[3];
  for (int cz = z0; cz <= z1; ++cz) {
    for (int cx = x0; cx <= x1; ++cx) {
      auto cell = static_cast<size_t>(cz * nx_ + cx);
      for (int i = start_[cell]; i < start_[cell + 1]; ++i) {
        int t = items_[static_cast<size_t>(i)];
        if (seen_[static_cast<size_t>(t)] == query_) continue;
        seen_[static_cast<size_t>(t)] = query_;
        btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (int k = 0; k < 3; ++k) {
          const float* v = vertices_ + 3 * indices_[3 * t + k];
          tri[k].setValue(v[0], v[1], v[2]);
          lo.setMin(tri[k]);
          hi.setMax(tri[k]);
        }
        if (hi.x() < aabbMin.x() || lo.x() > aabbMax.x() || hi.y() < aabbMin.y() ||
            lo.y() > aabbMax.y() || hi.z() < aabbMin.z() || lo.z() > aabbMax.z())
          continue;
        callback->processTriangle(tri, 0, t);
      }
    }
  }
}

}  // namespace wob::bullet
