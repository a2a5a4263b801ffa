/*
 * Builds the primitive meshes in code and keeps one shared copy of each. PrimitiveMesh looks in a
 * locked cache and calls Build on a miss, which picks a shape function and its sizes. The shapes
 * append vertices first and then index them through AddTriangle, which settles the winding from
 * the normals, so they need not care about corner order.
 */
#include "platform/render/Primitives.h"
#include "maths/Maths.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace wob {
namespace {

constexpr float kPi = 3.14159265358979f;

float F(int v) {
  return static_cast<float>(v);
}

void AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}

// Adds a triangle so that its edge cross product points along the vertex normals: that is
// the front side (clockwise seen from outside, in our left-handed axes).
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  // Reads the positions and normals of all three corners, so they must have been added before the
  // triangle.
  Vec3 n = Vec3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
  if (n.SqrMagnitude() < 1e-14f) return;  // degenerate, at a pole
  Vec3 want = m.normals[a] + m.normals[b] + m.normals[c];
  if (Vec3::Dot(n, want) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners must go round the quad in order, either way, since it is split along a to c.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  AddTriangle(m, a, b, c);
  AddTriangle(m, a, c, d);
}

Mesh Cube() {
  Mesh m;
  const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (Vec3 n : axes) {
    // Up crossed with a normal along y would be zero, so the top and bottom faces take x as their
    // first axis.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3::Cross(Vec3::Up(), n);
    Vec3 v = Vec3::Cross(n, u);
    // Each face gets four vertices of its own, 24 in all, so that normals stay flat and edges
    // sharp.
    auto base = static_cast<uint32_t>(m.vertices.size());
    const float c[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto& k : c) {
      AddVertex(m, (n + u * k[0] + v * k[1]) * 0.5f, n, {(k[0] + 1) / 2, (k[1] + 1) / 2});
    }
    AddQuad(m, base, base + 1, base + 2, base + 3);
  }
  return m;
}

// A sphere of radius r; with a cylinder of length `stretch` at the equator, a capsule.
Mesh Sphere(float r, float stretch, int slices, int stacks) {
  Mesh m;
  float total = 2 * r + stretch;
  auto ring = [&](float y, float s, float shift, Vec3 scaleN) {
    // The first and last vertices share a position but carry u = 0 and u = 1; without the extra
    // one the texture would run backwards across the last slice.
    for (int j = 0; j <= slices; ++j) {
      float th = 2 * kPi * F(j) / F(slices);
      // The normal ignores the shift, so a capsule's straight side keeps horizontal normals.
      Vec3 n{s * math::Sin(th) * scaleN.x, y * scaleN.y, s * math::Cos(th) * scaleN.z};
      Vec3 p = Vec3{s * math::Sin(th), y, s * math::Cos(th)} * r + Vec3{0, shift, 0};
      AddVertex(m, p, n.Normalized(), {F(j) / F(slices), (p.y + total / 2) / total});
    }
  };
  int rings = 0;
  for (int i = 0; i <= stacks; ++i) {
    float phi = kPi * F(i) / F(stacks);  // from the top
    float y = math::Cos(phi), s = math::Sin(phi);
    // Halves of a capsule move apart by half the stretch each. With 16 stacks, rings 0 to 8 rise
    // by 0.5 and the rest sink by 0.5. The stack count must be even for a ring to lie on the
    // equator.
    float shift = stretch == 0 ? 0 : (i <= stacks / 2 ? stretch / 2 : -stretch / 2);
    ring(y, s, shift, Vec3::One());
    ++rings;
    if (stretch != 0 && i == stacks / 2) {
      ring(y, s, -stretch / 2, Vec3::One());  // the equator again, below the gap
      ++rings;
    }
  }
  auto width = static_cast<uint32_t>(slices + 1);
  // Counts the rings really added: a capsule has one more than a sphere of equal stacks, and the
  // strip between its two equators is the straight side.
  for (int i = 0; i + 1 < rings; ++i) {
    for (int j = 0; j < slices; ++j) {
      uint32_t a = static_cast<uint32_t>(i) * width + static_cast<uint32_t>(j);
      uint32_t b = a + width;
      AddTriangle(m, a, b, a + 1);
      AddTriangle(m, a + 1, b, b + 1);
    }
  }
  return m;
}

Mesh Cylinder(int slices) {
  Mesh m;
  // Here h is half the height: y runs from -1 to 1, making the cylinder 2 m tall.
  const float r = 0.5f, h = 1;
  for (int side = 0; side < 2; ++side) {
    float y = side == 0 ? -h : h;
    for (int j = 0; j <= slices; ++j) {
      float th = 2 * kPi * F(j) / F(slices);
      Vec3 n{math::Sin(th), 0, math::Cos(th)};
      AddVertex(m, n * r + Vec3{0, y, 0}, n, {F(j) / F(slices), F(side)});
    }
  }
  auto width = static_cast<uint32_t>(slices + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(slices); ++j) {
    AddQuad(m, j, j + 1, width + j + 1, width + j);
  }
  for (int side = 0; side < 2; ++side) {
    float y = side == 0 ? -h : h;
    Vec3 n{0, side == 0 ? -1.0f : 1.0f, 0};
    auto centre = static_cast<uint32_t>(m.vertices.size());
    // The caps repeat the rim positions with vertical normals, since sharing the side's vertices
    // would shade the edge as if it were round.
    AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int j = 0; j <= slices; ++j) {
      float th = 2 * kPi * F(j) / F(slices);
      AddVertex(m, {math::Sin(th) * r, y, math::Cos(th) * r}, n,
                {0.5f + math::Sin(th) * 0.5f, 0.5f + math::Cos(th) * 0.5f});
    }
    for (uint32_t j = 0; j < static_cast<uint32_t>(slices); ++j) {
      // The fan's last triangle ends at centre + 1 + slices, the repeated first rim point, so no
      // index has to wrap.
      AddTriangle(m, centre, centre + 1 + j, centre + 2 + j);
    }
  }
  return m;
}

Mesh Grid(int cells, float extent, bool plane) {
  Mesh m;
  for (int i = 0; i <= cells; ++i) {
    for (int j = 0; j <= cells; ++j) {
      float u = F(j) / F(cells), v = F(i) / F(cells);
      float a = (u - 0.5f) * extent, b = (v - 0.5f) * extent;
      if (plane) {
        AddVertex(m, {a, 0, b}, {0, 1, 0}, {u, v});
      } else {
        AddVertex(m, {a, b, 0}, {0, 0, -1}, {u, v});
      }
    }
  }
  auto row = static_cast<uint32_t>(cells + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
    for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j) {
      // Vertices lie row by row: with 10 cells a row holds 11, so cell i = 2, j = 3 starts at 25
      // and its corner in the next row is 36.
      uint32_t a = i * row + j;
      AddQuad(m, a, a + 1, a + row + 1, a + row);
    }
  }
  return m;
}

// The names here must match IsPrimitiveName and PrimitiveNames::List; a name accepted there but
// not built here would yield a null mesh.
MeshPtr Build(std::string_view name) {
  Mesh m;
  if (name == "cube") {
    m = Cube();
  } else if (name == "sphere") {
    m = Sphere(0.5f, 0, 32, 20);
  } else if (name == "capsule") {
    m = Sphere(0.5f, 1, 24, 16);
  } else if (name == "cylinder") {
    m = Cylinder(24);
  } else if (name == "plane") {
    m = Grid(10, 10, true);
  } else if (name == "quad") {
    m = Grid(1, 1, false);
  } else {
    return nullptr;
  }
  return std::make_shared<Mesh>(std::move(m));
}

}  // namespace

bool IsPrimitiveName(std::string_view name) {
  return name == "cube" || name == "sphere" || name == "capsule" || name == "cylinder" ||
         name == "plane" || name == "quad";
}

MeshPtr PrimitiveMesh(std::string_view name) {
  static std::mutex lock;
  static std::map<std::string, MeshPtr, std::less<>> cache;
  // Held while building too, so two threads asking for the same new name get one mesh.
  std::lock_guard guard(lock);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  MeshPtr m = Build(name);
  // Unknown names are not stored, so they cannot fill the cache.
  if (m) cache.emplace(std::string(name), m);
  return m;
}

}  // namespace wob
