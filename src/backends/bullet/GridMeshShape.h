#pragma once

#include <BulletCollision/CollisionShapes/btTriangleMeshShape.h>

#include <cstdint>
#include <vector>

namespace wob::bullet {

// A static triangle mesh that lies over the x-z plane like a ground (a height field of any
// layout), found by cells of that plane instead of a tree. Building it is one pass over the
// triangles, where Bullet's tree takes milliseconds for a generated terrain; queries look only
// at the cells under the box asked about. Reads the vertex and index arrays it is given.
ATTRIBUTE_ALIGNED16(class) GridMeshShape : public btTriangleMeshShape {
 public:
  BT_DECLARE_ALIGNED_ALLOCATOR();
  // `mesh` must have its premade bounds set; `vertices` and `indices` are the arrays behind it.
  GridMeshShape(btStridingMeshInterface * mesh, const float* vertices, const int* indices,
                int triangles);

  void processAllTriangles(btTriangleCallback * callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override;
  const char* getName() const override {
    return "GRIDMESH";
  }

 private:
  void Cell(float x, float z, int& cx, int& cz) const;

  const float* vertices_;
  const int* indices_;
  float x0_ = 0, z0_ = 0, invX_ = 1, invZ_ = 1;  // cells per unit
  int nx_ = 1, nz_ = 1;
  std::vector<int> start_;  // triangles of cell i: items_[start_[i] .. start_[i + 1])
  std::vector<int> items_;
  // Marks a triangle seen in this query: one that spans cells is handed over once.
  mutable std::vector<uint32_t> seen_;
  mutable uint32_t query_ = 0;
};

}  // namespace wob::bullet
