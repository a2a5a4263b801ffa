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

struct Builder {
  Mesh& m;
  Vec3 origin;
  void Face(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc) {
    Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (auto [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
      m.vertices.push_back(p - origin);
      m.normals.push_back(n);
      m.uvs.push_back(uv);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  // A triangle made solid: its face, the face pushed in by `depth` facing away, and the
  // three walls between them.
  void Prism(const Tri& t, float depth) {
    Vec3 in = -t.AreaNormal().Normalized() * depth;
    Vec3 q[3] = {t.p[0] + in, t.p[1] + in, t.p[2] + in};
    Face(t.p[0], t.p[1], t.p[2], t.uv[0], t.uv[1], t.uv[2]);
    Face(q[0], q[2], q[1], t.uv[0], t.uv[2], t.uv[1]);
    for (int i = 0; i < 3; ++i) {
      int j = (i + 1) % 3;
      Face(t.p[j], t.p[i], q[i], t.uv[j], t.uv[i], t.uv[i]);
      Face(t.p[j], q[i], q[j], t.uv[j], t.uv[i], t.uv[j]);
    }
  }
};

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
  for (size_t i = 0; i < tris.size(); ++i) {
    float a = tris[i].AreaNormal().Magnitude() / 2;
    out[owner[i]].area += a;
    weighted[owner[i]] += centroid[i] * a;
    counts[owner[i]] += 1;
  }
  for (size_t s = 0; s < k; ++s) {
    out[s].center = out[s].area > 0 ? weighted[s] / out[s].area : Vec3::Zero();
    out[s].mesh = std::make_shared<Mesh>();
    size_t verts = counts[s] * 24;
    out[s].mesh->vertices.reserve(verts);
    out[s].mesh->normals.reserve(verts);
    out[s].mesh->uvs.reserve(verts);
    out[s].mesh->indices.reserve(verts);
  }
  for (size_t i = 0; i < tris.size(); ++i) {
    ShatterPiece& p = out[owner[i]];
    Builder{*p.mesh, p.center}.Prism(tris[i], thickness);
  }
  std::erase_if(out, [](const ShatterPiece& p) { return p.mesh->indices.empty(); });
  return out;
}

}  // namespace wob
