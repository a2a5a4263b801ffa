#include "platform/fx/ShatterGeometry.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace wob {
namespace {

struct Tri {
  Vec3 p[3];
  Vec2 uv[3];
  float LongestEdge(int& from) const {
    float best = -1;
    from = 0;
    for (int i = 0; i < 3; ++i) {
      float d = (p[(i + 1) % 3] - p[i]).SqrMagnitude();
      if (d > best) best = d, from = i;
    }
    return best;
  }
  Vec3 Centroid() const { return (p[0] + p[1] + p[2]) / 3.0f; }
  Vec3 AreaNormal() const { return Vec3::Cross(p[1] - p[0], p[2] - p[0]); }
};

Vec2 Mid(Vec2 a, Vec2 b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Halves the largest triangles at their longest edge until there are `target` of them, so
// chunks of a coarse mesh are small enough to read as pieces.
void Refine(std::vector<Tri>& tris, size_t target) {
  if (tris.size() >= target) return;
  using Entry = std::pair<float, size_t>;
  std::priority_queue<Entry> heap;
  int e = 0;
  for (size_t i = 0; i < tris.size(); ++i) heap.push({tris[i].LongestEdge(e), i});
  while (tris.size() < target && !heap.empty()) {
    size_t i = heap.top().second;
    heap.pop();
    Tri t = tris[i];
    t.LongestEdge(e);
    int a = e, b = (e + 1) % 3, c = (e + 2) % 3;
    Vec3 m = (t.p[a] + t.p[b]) / 2.0f;
    Vec2 mu = Mid(t.uv[a], t.uv[b]);
    Tri first{{t.p[a], m, t.p[c]}, {t.uv[a], mu, t.uv[c]}};
    Tri second{{m, t.p[b], t.p[c]}, {mu, t.uv[b], t.uv[c]}};
    tris[i] = first;
    tris.push_back(second);
    heap.push({first.LongestEdge(e), i});
    heap.push({second.LongestEdge(e), tris.size() - 1});
  }
}

// Writes prisms into a mesh sized for them beforehand (kPrismVertices, kPrismIndices each).
struct Builder {
  Mesh& m;
  Vec3 origin;
  uint32_t v = 0;  // next vertex
  size_t k = 0;    // next index

  uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices[v] = p - origin;
    m.normals[v] = n;
    m.uvs[v] = uv;
    return v++;
  }
  void Tri3(uint32_t a, uint32_t b, uint32_t c) {
    m.indices[k++] = a;
    m.indices[k++] = b;
    m.indices[k++] = c;
  }
  // A triangle made solid: its face, the face pushed in by `depth` facing away, and the
  // three walls between them (each a quad of four vertices sharing their normal).
  void Prism(const Tri& t, float depth) {
    Vec3 n = t.AreaNormal().Normalized();
    Vec3 in = n * -depth;
    Vec3 q[3] = {t.p[0] + in, t.p[1] + in, t.p[2] + in};
    uint32_t f = Vertex(t.p[0], n, t.uv[0]);
    Vertex(t.p[1], n, t.uv[1]);
    Vertex(t.p[2], n, t.uv[2]);
    Tri3(f, f + 1, f + 2);
    uint32_t b = Vertex(q[0], -n, t.uv[0]);
    Vertex(q[1], -n, t.uv[1]);
    Vertex(q[2], -n, t.uv[2]);
    Tri3(b, b + 2, b + 1);
    for (int i = 0; i < 3; ++i) {
      int j = (i + 1) % 3;
      Vec3 w = Vec3::Cross(t.p[i] - t.p[j], q[i] - t.p[j]).Normalized();
      uint32_t a = Vertex(t.p[j], w, t.uv[j]);
      Vertex(t.p[i], w, t.uv[i]);
      Vertex(q[i], w, t.uv[i]);
      Vertex(q[j], w, t.uv[j]);
      Tri3(a, a + 1, a + 2);
      Tri3(a, a + 2, a + 3);
    }
  }
};
constexpr size_t kPrismVertices = 18, kPrismIndices = 24;

// Farthest-point sampling: the first point, then each time the one farthest from those
// taken. Cheap, and for a shard's corners it keeps its extremes.
MeshPtr SpreadPoints(const std::vector<Vec3>& points, size_t count) {
  auto out = std::make_shared<Mesh>();
  if (points.empty()) return out;
  std::vector<float> nearest(points.size(), std::numeric_limits<float>::max());
  size_t next = 0;
  for (size_t k = 0; k < std::min(count, points.size()); ++k) {
    Vec3 c = points[next];
    out->vertices.push_back(c);
    size_t far = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      nearest[i] = std::min(nearest[i], (points[i] - c).SqrMagnitude());
      if (nearest[i] > nearest[far]) far = i;
    }
    if (nearest[far] <= 0) break;
    next = far;
  }
  return out;
}

}  // namespace

std::vector<ShatterPiece> CutPieces(const std::vector<Vec3>& positions,
                                    const std::vector<Vec2>& uvs,
                                    const std::vector<uint32_t>& indices, int pieces,
                                    float thickness, uint32_t seed) {
  std::vector<Tri> tris;
  tris.reserve(indices.size() / 3);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Tri t;
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
      uint32_t v = indices[i + k];
      if (v >= positions.size()) {
        ok = false;
        break;
      }
      t.p[k] = positions[v];
      t.uv[k] = v < uvs.size() ? uvs[v] : Vec2{};
    }
    if (ok && t.AreaNormal().SqrMagnitude() > 1e-12f) tris.push_back(t);
  }
  if (tris.empty() || pieces <= 0) return {};
  Refine(tris, static_cast<size_t>(pieces) * 6);
  auto k = static_cast<size_t>(std::min<size_t>(pieces, tris.size()));

  // Seeds spread by farthest-point sampling over the centroids; each triangle joins its
  // nearest seed, so chunks are compact patches of the surface.
  std::vector<Vec3> centroid(tris.size());
  for (size_t i = 0; i < tris.size(); ++i) centroid[i] = tris[i].Centroid();
  std::vector<float> nearest(tris.size(), std::numeric_limits<float>::max());
  std::vector<uint32_t> owner(tris.size(), 0);
  size_t next = seed % tris.size();
  for (size_t s = 0; s < k; ++s) {
    Vec3 c = centroid[next];
    size_t far = 0;
    for (size_t i = 0; i < tris.size(); ++i) {
      float d = (centroid[i] - c).SqrMagnitude();
      if (d < nearest[i]) nearest[i] = d, owner[i] = static_cast<uint32_t>(s);
      if (nearest[i] > nearest[far]) far = i;
    }
    next = far;
  }

  std::vector<ShatterPiece> out(k);
  std::vector<Vec3> weighted(k);
  std::vector<size_t> counts(k, 0);
  std::vector<Builder> builders;
  builders.reserve(k);
  for (size_t i = 0; i < tris.size(); ++i) {
    float a = tris[i].AreaNormal().Magnitude() / 2;
    out[owner[i]].area += a;
    weighted[owner[i]] += centroid[i] * a;
    counts[owner[i]] += 1;
  }
  for (size_t s = 0; s < k; ++s) {
    out[s].center = out[s].area > 0 ? weighted[s] / out[s].area : Vec3::Zero();
    out[s].mesh = std::make_shared<Mesh>();
    Mesh& m = *out[s].mesh;
    m.vertices.resize(counts[s] * kPrismVertices);
    m.normals.resize(m.vertices.size());
    m.uvs.resize(m.vertices.size());
    m.indices.resize(counts[s] * kPrismIndices);
    builders.push_back(Builder{m, out[s].center});
  }
  std::vector<std::vector<Vec3>> corners(k);
  for (size_t i = 0; i < tris.size(); ++i) {
    ShatterPiece& p = out[owner[i]];
    builders[owner[i]].Prism(tris[i], thickness);
    // A few triangles' corners are enough to find a shard's extremes.
    if (i % std::max<size_t>(1, counts[owner[i]] / 48) != 0) continue;
    Vec3 in = tris[i].AreaNormal().Normalized() * -thickness;
    for (Vec3 v : tris[i].p) {
      corners[owner[i]].push_back(v - p.center);
      corners[owner[i]].push_back(v + in - p.center);
    }
  }
  for (size_t s = 0; s < k; ++s) out[s].hull = SpreadPoints(corners[s], kHullPoints);
  std::erase_if(out, [](const ShatterPiece& p) { return p.mesh->indices.empty(); });
  return out;
}

}  // namespace wob
