/*
 * Builds a triangulated ground mesh from layered Perlin noise and hands it to the object's
 * renderer, and to a new collider when the object has none. At start, seeds are drawn first, then
 * the mesh is built, and only then is the collider added, because it takes the finished mesh. The
 * two seeds are shared state: the height function reads them for every vertex, so they must not
 * change during a build.
 */
#include "game/stage/AutoGenerateFloor.h"

#include <algorithm>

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
    Vec3 n = Vec3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    m.normals[a] += n;
    m.normals[b] += n;
    m.normals[c] += n;
  }
  for (Vec3& n : m.normals) n = n.Normalized();
}

}  // namespace

void AutoGenerateFloor::OnStart() {
  // Replaces any seeds loaded from data, so a stored pair does not shape the ground built here.
  DrawSeeds();
  // A collider the data gave keeps the mesh it has now, rather than following the renderer.
  auto* given = GetComponent<MeshCollider>();
  if (given) given->SetMesh(given->GetMesh());
  makeGround();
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
  // The upper terrace must be cut first, since this test works on its result. With peak2 at 165, a
  // height of 100 drops to 90.75 above, then loses another 16.5 here and ends at 74.25.
  if (a > 0.3f * peak2) a = a < 0.4f * peak2 ? 0.3f * peak2 : a - 0.1f * peak2;
  return a + o3 * peak3;
}

MeshPtr AutoGenerateFloor::BuildMesh() const {
  auto m = std::make_shared<Mesh>();
  m->heightField = true;
  // Within 1..kMaxCells: the texture coordinates divide by them, and the mesh stays small
  // even when a field was set from code past what data may give.
  const int w = std::clamp(width, 1, kMaxCells), h = std::clamp(height, 1, kMaxCells);
  const float s = scale, T = TriangleHeight, D = TriangleHeightDouble;
  const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
  const size_t uw = static_cast<size_t>(w), uh = static_cast<size_t>(h);
  // One opening row of w + 1 vertices, then per band a half-offset row of w + 2 and a full row of
  // w + 1. For 60 by 40 that is 61 + 41 * 123 = 5104.
  const size_t n = (uw + 1) + (uh + 1) * (2 * uw + 3);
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
    add(0, z, 0, v);
    for (int c = 0; c < w; ++c) add(s * c + s * 0.5f, z, (c + 0.5f) / fw, v);
    add(s * w, z, 1, v);
    float zf = ((r + 1) * D) * s;
    for (int c = 0; c <= w; ++c) add(s * c, zf, c / fw, (r + 1) / fh);
  }
  // Each of the h + 1 bands has 4w + 2 triangles. The array gets its full size before its pointer
  // is taken, so the writes below must match this count exactly.
  m->indices.resize((2 * uw + 1) * (2 * uh + 2) * 3);
  uint32_t* out = m->indices.data();
  auto tri = [&out](uint32_t a, uint32_t b, uint32_t c) {
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out += 3;
  };
  const auto w32 = static_cast<uint32_t>(w);
  for (uint32_t r = 0; r <= static_cast<uint32_t>(h); ++r) {
    // F, H and F2 are the first vertices of the band's near, half-offset and far rows; they depend
    // on the order in which vertices were added above.
    uint32_t F = r * (2 * w32 + 3), H = F + w32 + 1, F2 = F + 2 * w32 + 3;
    for (uint32_t c = 0; c < w32; ++c) {
      tri(F + c, H + c, H + c + 1);
      tri(F + c, H + c + 1, F + c + 1);
      tri(H + c, F2 + c, H + c + 1);
      tri(H + c + 1, F2 + c, F2 + c + 1);
    }
    // The half-offset row has one vertex more than the full rows, so two triangles close the right
    // edge.
    tri(F + w32, H + w32, H + w32 + 1);
    tri(H + w32, F2 + w32, H + w32 + 1);
  }
  RecalculateNormals(*m);
  return m;
}

void AutoGenerateFloor::makeGround() {
  mesh_ = BuildMesh();
  auto* r = GetComponent<MeshRenderer>();
  if (!r) r = &gameObject().AddComponent<MeshRenderer>();
  r->SetMesh(mesh_);
  // After this, groundHeight no longer describes the mesh just shown; code needing matching
  // heights must read the mesh.
  DrawSeeds();
}

WOB_REGISTER(AutoGenerateFloor, t) {
  using F = AutoGenerateFloor;
  t.Field("width", &F::width, 1, F::kMaxCells)
      .Field("height", &F::height, 1, F::kMaxCells)
      .Field("scale", &F::scale, 0.01f, 1000.0f)
      .Field("wave1", &F::wave1, -F::kMaxWave, F::kMaxWave)
      .Field("peak1", &F::peak1, -F::kMaxPeak, F::kMaxPeak)
      .Field("wave2", &F::wave2, -F::kMaxWave, F::kMaxWave)
      .Field("peak2", &F::peak2, -F::kMaxPeak, F::kMaxPeak)
      .Field("wave3", &F::wave3, -F::kMaxWave, F::kMaxWave)
      .Field("peak3", &F::peak3, -F::kMaxPeak, F::kMaxPeak)
      .Field("_seedX", &F::_seedX, -F::kMaxSeed, F::kMaxSeed)
      .Field("_seedZ", &F::_seedZ, -F::kMaxSeed, F::kMaxSeed)
      .Field("saveAsAnAssetInPath", &AutoGenerateFloor::saveAsAnAssetInPath)
      .Op("makeGround", &AutoGenerateFloor::makeGround)
      .Op("SaveMesh", &AutoGenerateFloor::SaveMesh);
}

}  // namespace wob
