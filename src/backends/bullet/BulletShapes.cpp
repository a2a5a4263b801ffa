#include "backends/bullet/BulletShapes.h"

#include "backends/bullet/BulletConvert.h"
#include "backends/bullet/GridMeshShape.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace wob::bullet {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMinSize = 1e-3f;
constexpr float kMargin = 0.04f;

float Abs(float v) {
  return std::abs(v);
}

void BuildTriangles(BuiltShape& out, const Mesh& mesh, Vec3 scale) {
  out.vertices.reserve(mesh.vertices.size() * 3);
  for (const Vec3& v : mesh.vertices) {
    out.vertices.push_back(v.x * scale.x);
    out.vertices.push_back(v.y * scale.y);
    out.vertices.push_back(v.z * scale.z);
  }
  size_t n = mesh.vertices.size();
  out.indices.reserve(mesh.indices.size());
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    // Bad indices would make Bullet read past the vertex list.
    if (a >= n || b >= n || c >= n) {
      ++out.droppedTriangles;
      continue;
    }
    out.indices.push_back(static_cast<int>(a));
    out.indices.push_back(static_cast<int>(b));
    out.indices.push_back(static_cast<int>(c));
  }
}

// The bounds of a mesh's vertices at a scale.
struct Bounds {
  btVector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  btVector3 Extent() const { return hi - lo; }
  float Volume() const {
    btVector3 e = Extent();
    return std::max(kMinSize, e.x()) * std::max(kMinSize, e.y()) * std::max(kMinSize, e.z());
  }
};

Bounds MeshBounds(const Mesh& mesh, Vec3 scale) {
  Bounds b;
  for (const Vec3& v : mesh.vertices) {
    btVector3 p(v.x * scale.x, v.y * scale.y, v.z * scale.z);
    b.lo.setMin(p);
    b.hi.setMax(p);
  }
  return b;
}

int treesBuilt = 0;

// A mesh's tree and its inner-edge data at scale one. Building them takes milliseconds for a
// thousand triangles, so each mesh version is built once: colliders of other sizes, and one
// that is being scaled by a tween, only wrap it. Kept while the mesh lives.
std::shared_ptr<const BuiltShape> TriangleTree(const MeshPtr& mesh) {
  struct Entry {
    std::weak_ptr<Mesh> mesh;
    uint32_t version = 0;
    std::shared_ptr<const BuiltShape> tree;
  };
  static std::mutex lock;
  static std::map<const Mesh*, Entry> cache;
  std::lock_guard guard(lock);
  std::erase_if(cache, [](const auto& e) { return e.second.mesh.expired(); });
  if (auto it = cache.find(mesh.get()); it != cache.end() && it->second.version == mesh->version) {
    return it->second.tree;
  }
  auto out = std::make_shared<BuiltShape>();
  BuildTriangles(*out, *mesh, Vec3::One());
  if (out->indices.empty()) return nullptr;
  out->triangles = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(out->indices.size() / 3), out->indices.data(), 3 * sizeof(int),
      static_cast<int>(out->vertices.size() / 3), out->vertices.data(), 3 * sizeof(float));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(out->triangles.get(), true);
  // Smooths contacts across the mesh's inner edges, so rolling bodies do not hop.
  out->edges = std::make_unique<btTriangleInfoMap>();
  btGenerateInternalEdgeInfo(shape.get(), out->edges.get());
  out->shape = std::move(shape);
  ++treesBuilt;
  cache[mesh.get()] = Entry{mesh, mesh->version, out};
  return out;
}

// A triangle mesh as its mesh's shared tree, scaled.
std::unique_ptr<BuiltShape> ScaledTree(const MeshPtr& mesh, Vec3 scale) {
  auto out = std::make_unique<BuiltShape>();
  out->unscaled = TriangleTree(mesh);
  if (!out->unscaled) return nullptr;
  out->droppedTriangles = out->unscaled->droppedTriangles;
  out->volume = MeshBounds(*mesh, scale).Volume();
  // Bullet divides by the scale to look up triangles.
  auto away = [](float v) { return std::abs(v) < kMinSize ? std::copysign(kMinSize, v) : v; };
  scale = {away(scale.x), away(scale.y), away(scale.z)};
  auto* tree = static_cast<btBvhTriangleMeshShape*>(out->unscaled->shape.get());
  out->shape = std::make_unique<btScaledBvhTriangleMeshShape>(tree, ToBt(scale));
  return out;
}

}  // namespace

int TriangleTreesBuilt() {
  return treesBuilt;
}

BuiltShape::~BuiltShape() {
  // The shape reads the triangles and edge data: it goes first.
  shape.reset();
}

std::unique_ptr<BuiltShape> BuildShape(const ColliderShape& desc, Vec3 scale, bool hull) {
  auto out = std::make_unique<BuiltShape>();
  Vec3 s{Abs(scale.x), Abs(scale.y), Abs(scale.z)};
  switch (desc.kind) {
    case ColliderShape::Kind::Box: {
      btVector3 half(std::max(kMinSize, Abs(desc.size.x) * s.x * 0.5f),
                     std::max(kMinSize, Abs(desc.size.y) * s.y * 0.5f),
                     std::max(kMinSize, Abs(desc.size.z) * s.z * 0.5f));
      auto box = std::make_unique<btBoxShape>(half);
      // The margin lies inside the box; small boxes need a small one.
      box->setMargin(std::min(kMargin, 0.25f * half[half.minAxis()]));
      out->volume = 8 * half.x() * half.y() * half.z();
      out->shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere: {
      float r = std::max(kMinSize, Abs(desc.radius) * std::max({s.x, s.y, s.z}));
      out->shape = std::make_unique<btSphereShape>(r);
      out->volume = 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case ColliderShape::Kind::Capsule: {
      int d = std::clamp(desc.direction, 0, 2);
      float sc[3] = {s.x, s.y, s.z};
      float r = std::max(kMinSize, Abs(desc.radius) * std::max(sc[(d + 1) % 3], sc[(d + 2) % 3]));
      float cylinder = std::max(0.0f, Abs(desc.height) * sc[d] - 2 * r);
      if (d == 0) {
        out->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (d == 1) {
        out->shape = std::make_unique<btCapsuleShape>(r, cylinder);
      } else {
        out->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      }
      out->volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::TriangleMesh: {
      if (!desc.mesh || desc.mesh->vertices.empty()) return nullptr;
      bool convex = hull || desc.kind == ColliderShape::Kind::ConvexMesh;
      if (!convex && !desc.mesh->heightField) return ScaledTree(desc.mesh, scale);
      BuildTriangles(*out, *desc.mesh, scale);
      Bounds bounds = MeshBounds(*desc.mesh, scale);
      btVector3 ext = bounds.Extent();
      out->volume = bounds.Volume();
      if (convex) {
        // The hull is shrunk by the margin that Bullet adds back around it, so that the
        // collider keeps the mesh's size.
        btConvexHullComputer computer;
        float margin = std::min(kMargin, 0.25f * std::max(kMinSize, ext[ext.minAxis()]));
        float shrunk = computer.compute(out->vertices.data(), 3 * sizeof(float),
                                        static_cast<int>(out->vertices.size() / 3), margin, 0.25f);
        if (computer.vertices.size() < 4 || !(shrunk >= 0)) return nullptr;  // flat or a point
        auto shape = std::make_unique<btConvexHullShape>();
        for (int i = 0; i < computer.vertices.size(); ++i)
          shape->addPoint(computer.vertices[i], false);
        shape->recalcLocalAabb();
        shape->setMargin(std::max(shrunk, 0.001f));
        out->shape = std::move(shape);
      } else if (out->indices.empty()) {
        return nullptr;
      } else {
        // A generated ground, built afresh with its mesh: its triangles are found by cell.
        out->triangles = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(out->indices.size() / 3), out->indices.data(), 3 * sizeof(int),
            static_cast<int>(out->vertices.size() / 3), out->vertices.data(), 3 * sizeof(float));
        out->triangles->setPremadeAabb(bounds.lo, bounds.hi);
        out->shape = std::make_unique<GridMeshShape>(out->triangles.get(), out->vertices.data(),
                                                     out->indices.data(),
                                                     static_cast<int>(out->indices.size() / 3));
      }
      break;
    }
  }
  return out;
}

}  // namespace wob::bullet
