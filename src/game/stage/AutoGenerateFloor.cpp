/*
 * Generates the ground mesh at scene start and hands it to the renderer and, where none was given,
 * a new collider. Seeds are drawn first, because the height of every vertex is sampled from them.
 * Each build for the renderer ends by drawing new seeds, so the ones held afterwards no longer
 * describe the ground on show.
 */
#include "game/stage/AutoGenerateFloor.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Noise.h"
#include "platform/Random.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"

namespace wob {
namespace {

// Area-weighted vertex normals, wound as the renderer expects (clockwise from the front).
void RecalculateNormals(Mesh& m) {
  m.normals.assign(m.vertices.size(), Vec3::Zero());
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    // The length of the cross product is twice the triangle's area, so adding it before
    // normalising gives larger triangles more weight.
    Vec3 n = Vec3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    m.normals[a] += n;
    m.normals[b] += n;
    m.normals[c] += n;
  }
  for (Vec3& n : m.normals) n = n.Normalized();
}

}  // namespace

void AutoGenerateFloor::OnStart() {
  DrawSeeds();
  // A collider the data gave keeps the mesh it has now, rather than following the renderer.
  auto* given = GetComponent<MeshCollider>();
  if (given) given->SetMesh(given->GetMesh());
  makeGround();
  // The mesh exists only once makeGround has run, so the new collider is filled last.
  if (!given) gameObject().AddComponent<MeshCollider>().SetMesh(mesh_);
}

void AutoGenerateFloor::DrawSeeds() {
  Random& random = engine().GetRandom();
  _seedX = random.Value() * 1000;
  _seedZ = random.Value() * 1000;
}

float AutoGenerateFloor::groundHeight(float x, float z) const {
  float o1 = PerlinNoise((_seedX + x) * wave1, wave1 * (_seedZ + z));
  float o2 = PerlinNoise((_seedX + x) * wave2, wave2 * (_seedZ + z));
  float o3 = PerlinNoise((_seedX + x) * wave3, wave3 * (_seedZ + z));
  float a = o1 * peak1 + o2 * peak2;
  // Two terraces: the band above each threshold is flattened onto it and everything higher
  // comes down by the band's depth, so the ground stays continuous.
  if (a > 0.55f * peak2) a = a < 0.65f * peak2 ? 0.55f * peak2 : a - 0.1f * peak2;
  // Works on the value the first terrace has already lowered. With peak2 at 165, a height of 120
  // drops to 103.5 and then to 87, while 100 is flattened to 90.75 and then drops to 74.25.
  if (a > 0.3f * peak2) a = a < 0.4f * peak2 ? 0.3f * peak2 : a - 0.1f * peak2;
  // Added after the terracing, so the flats still rise and fall with this octave.
  return a + o3 * peak3;
}

MeshPtr AutoGenerateFloor::BuildMesh() const {
  auto m = std::make_shared<Mesh>();
  m->heightField = true;
  // Both at least 1: the texture coordinates divide by them.
  const int w = std::max(width, 1), h = std::max(height, 1);
  const float s = scale, T = TriangleHeight, D = TriangleHeightDouble;
  const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
  // One full row of w + 1 vertices, then per band a half-offset row of w + 2 and a full row of w +
  // 1. The default 60 by 40 gives 61 + 41 * 123 = 5104.
  const size_t n = static_cast<size_t>(w + 1) + static_cast<size_t>(h + 1) * (2 * w + 3);
  m->vertices.reserve(n);
  m->uvs.reserve(n);
  auto add = [&](float x, float z, float u, float v) {
    m->vertices.push_back({x, groundHeight(x, z), z});
    m->uvs.push_back({u, v});
  };
  for (int c = 0; c <= w; ++c) add(s * c, 0, c / fw, 0);
  for (int r = 0; r <= h; ++r) {
    float z = (r * D) * s + s * T;
    float v = (r * D + T) / (fh * D);
    // The offset row gets an extra vertex at each end, which keeps the side borders straight.
    add(0, z, 0, v);
    for (int c = 0; c < w; ++c) add(s * c + s * 0.5f, z, (c + 0.5f) / fw, v);
    add(s * w, z, 1, v);
    float zf = ((r + 1) * D) * s;
    for (int c = 0; c <= w; ++c) add(s * c, zf, c / fw, (r + 1) / fh);
  }
  // Each band holds 4w + 2 triangles, and the writer below advances a raw pointer unchecked, so
  // this size must match the loops exactly: 29766 indices at the default size.
  m->indices.resize(static_cast<size_t>(2 * w + 1) * (2 * h + 2) * 3);
  uint32_t* out = m->indices.data();
  auto tri = [&out](uint32_t a, uint32_t b, uint32_t c) {
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out += 3;
  };
  const auto uw = static_cast<uint32_t>(w);
  for (uint32_t r = 0; r <= static_cast<uint32_t>(h); ++r) {
    // First vertices of the band's near row, its offset row and its far row, which the next band
    // reuses as its near row. At width 60, band 1 has 123, 184 and 246.
    uint32_t F = r * (2 * uw + 3), H = F + uw + 1, F2 = F + 2 * uw + 3;
    for (uint32_t c = 0; c < uw; ++c) {
      tri(F + c, H + c, H + c + 1);
      tri(F + c, H + c + 1, F + c + 1);
      tri(H + c, F2 + c, H + c + 1);
      tri(H + c + 1, F2 + c, F2 + c + 1);
    }
    // The offset row has one vertex more than the full rows, so two triangles remain to close the
    // right-hand edge.
    tri(F + uw, H + uw, H + uw + 1);
    tri(H + uw, F2 + uw, H + uw + 1);
  }
  RecalculateNormals(*m);
  return m;
}

void AutoGenerateFloor::makeGround() {
  mesh_ = BuildMesh();
  auto* r = GetComponent<MeshRenderer>();
  if (!r) r = &gameObject().AddComponent<MeshRenderer>();
  r->SetMesh(mesh_);
  DrawSeeds();
}

WOB_REGISTER(AutoGenerateFloor, t) {
  t.Field("width", &AutoGenerateFloor::width)
      .Field("height", &AutoGenerateFloor::height)
      .Field("scale", &AutoGenerateFloor::scale)
      .Field("wave1", &AutoGenerateFloor::wave1)
      .Field("peak1", &AutoGenerateFloor::peak1)
      .Field("wave2", &AutoGenerateFloor::wave2)
      .Field("peak2", &AutoGenerateFloor::peak2)
      .Field("wave3", &AutoGenerateFloor::wave3)
      .Field("peak3", &AutoGenerateFloor::peak3)
      .Field("_seedX", &AutoGenerateFloor::_seedX)
      .Field("_seedZ", &AutoGenerateFloor::_seedZ)
      .Field("saveAsAnAssetInPath", &AutoGenerateFloor::saveAsAnAssetInPath)
      .Op("makeGround", &AutoGenerateFloor::makeGround)
      .Op("SaveMesh", &AutoGenerateFloor::SaveMesh);
}

}  // namespace wob
