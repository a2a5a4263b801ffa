/*
 * Breaks an object's drawn meshes into physics shards and destroys the original. Shatter measures
 * the enabled renderers' surfaces in world space, shares the piece budget out by area, has the
 * surfaces cut and turns each piece into a shard through MakeShard. The shards of one engine are
 * listed in its ShardPool, where the oldest make way once the cap is reached. The random stream is
 * seeded from the target's position plus the hit point, so equal hits start from the same state.
 */
#include "platform/fx/MeshShatterer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/fx/ShatterFragment.h"
#include "platform/fx/ShatterGeometry.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace wob {
namespace {

// The shards alive in one engine, oldest first.
struct ShardPool {
  std::deque<Ref<GameObject>> alive;
  void Prune() {
    std::erase_if(alive, [](const Ref<GameObject>& o) { return !o || o->IsDestroyed(); });
  }
};

ShardPool& PoolOf(Engine& engine) {
  if (!engine.Service<ShardPool>()) engine.SetService(std::make_shared<ShardPool>());
  return *engine.Service<ShardPool>();
}

// A small stream of our own, so shattering never shifts the game's random numbers.
struct Scatter {
  // Must not be 0: the shifts and xors would keep it 0 and each Next would return -1. SeedOf
  // returns 1 in that case.
  uint32_t s;
  float Next() {  // in [-1, 1]
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s & 0xffffff) / static_cast<float>(0x7fffff) - 1.0f;
  }
  Vec3 Vector() {
    float x = Next(), y = Next();
    return {x, y, Next()};
  }
};

uint32_t SeedOf(Vec3 p) {
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  uint32_t h = 2166136261u;
  for (uint32_t u : {bits(p.x), bits(p.y), bits(p.z)}) h = (h ^ u) * 16777619u;
  return h ? h : 1;
}

// World vertices stay in mesh order, so the mesh's own indices and uvs still fit them.
struct Surface {
  MeshRenderer* renderer;
  std::vector<Vec3> world;
  float area = 0;
};

Surface WorldSurface(MeshRenderer& r) {
  Surface s{&r, {}, 0};
  MeshPtr mesh = r.GetMesh();
  if (!mesh) return s;
  const Transform& t = r.transform();
  s.world.reserve(mesh->vertices.size());
  for (Vec3 v : mesh->vertices) s.world.push_back(t.TransformPoint(v));
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    if (std::max({a, b, c}) >= s.world.size()) continue;
    // Half the cross product's length: edges (1, 0, 0) and (0, 2, 0) give 2 / 2 = 1. Using world
    // vertices makes the object's scale count.
    s.area += Vec3::Cross(s.world[b] - s.world[a], s.world[c] - s.world[a]).Magnitude() / 2;
  }
  return s;
}

// Assembles the shard detached and hands it to the engine with Adopt only after body, collider and
// lifetime are set.
GameObject& MakeShard(Engine& engine, const ShatterPiece& piece, const MeshRenderer& look,
                      int layer, float mass, int lifeSteps, Vec3 velocity, Vec3 spin) {
  GameObject& o = engine.CreateDetached("Shard", nullptr);
  o.SetLayer(layer);
  o.transform().SetPosition(piece.center);
  // The look shrinks away on a child of its own: rescaling the collider would rebuild it.
  GameObject& drawn = engine.CreateDetached("Look", &o);
  auto& mr = drawn.AddComponent<MeshRenderer>();
  mr.SetMesh(piece.mesh);
  mr.SetSharedMaterial(look.SharedMaterial());
  mr.castShadows = look.castShadows;
  mr.receiveShadows = look.receiveShadows;
  auto& body = o.AddComponent<Rigidbody>();
  body.mass = mass;
  body.drag = 0.2f;
  body.angularDrag = 0.2f;
  body.maxAngularVelocity = 20;
  body.SetVelocity(velocity);
  body.SetAngularVelocity(spin);
  auto& hull = o.AddComponent<MeshCollider>();
  hull.convex = true;
  hull.SetMesh(piece.hull);
  hull.friction = 0.5f;
  hull.bounciness = 0.2f;
  auto& life = o.AddComponent<ShatterFragment>();
  life.lifeSteps = lifeSteps;
  engine.Adopt(o);
  return o;
}

}  // namespace

size_t MeshShatterer::Alive(Engine& engine) {
  ShardPool& pool = PoolOf(engine);
  pool.Prune();
  return pool.alive.size();
}

int MeshShatterer::Shatter(GameObject& target, Vec3 point, Vec3 direction) {
  if (target.IsDestroyed() || !target.ActiveInHierarchy()) return 0;
  Engine& engine = target.engine();
  const MeshShatterer defaults;
  const MeshShatterer* tune = target.GetComponent<MeshShatterer>();
  const MeshShatterer& s = tune ? *tune : defaults;

  std::vector<Surface> surfaces;
  float total = 0;
  for (MeshRenderer* r : target.GetComponentsInChildren<MeshRenderer>()) {
    if (!r->Enabled()) continue;
    Surface surface = WorldSurface(*r);
    // With empty surfaces left out, total is above 0 whenever the loop below divides by it.
    if (surface.area <= 0) continue;
    total += surface.area;
    surfaces.push_back(std::move(surface));
  }
  // The largest surfaces get their shards first, so a cap drops only the smallest bits.
  std::stable_sort(surfaces.begin(), surfaces.end(),
                   [](const Surface& a, const Surface& b) { return a.area > b.area; });
  int budget = std::clamp(s.pieces, 1, kMaxPieces);
  int lifeSteps = std::max(1, static_cast<int>(std::lround(s.lifetime / Time::kFixedStep)));
  Vec3 along = direction.Normalized();
  Scatter random{SeedOf(target.transform().Position() + point)};
  ShardPool& pool = PoolOf(engine);
  pool.Prune();

  int made = 0;
  for (const Surface& surface : surfaces) {
    if (made >= budget) break;
    int share = static_cast<int>(std::lround(budget * surface.area / total));
    // Rounding can promise too much: 3 pieces over two equal areas give 1.5 and so 2 each, and the
    // second is cut to the 1 still left. A tiny surface that rounds to 0 is raised to 1.
    share = std::clamp(share, 1, budget - made);
    MeshPtr mesh = surface.renderer->GetMesh();
    for (const ShatterPiece& piece :
         CutPieces(surface.world, mesh->uvs, mesh->indices, share, s.thickness, random.s)) {
      Vec3 away = (piece.center - point).Normalized();
      // With force 5 and both away and along at (1, 0, 0), the push is (8, 2, 0), plus up to about
      // 1.5 of jitter per axis.
      Vec3 velocity =
          (away + along * 0.6f + Vec3::Up() * 0.4f) * s.force + random.Vector() * (s.force * 0.3f);
      // At most about 8 * 1.73 = 13.9 in all, under the cap of 20 set in MakeShard.
      Vec3 spin = random.Vector() * 8.0f;
      float m = std::max(0.02f, s.mass * piece.area / total);
      // Room is made before adding, so the new shard still fits within kMaxAlive. A listed shard
      // may have gone since Prune, hence the check.
      while (pool.alive.size() >= kMaxAlive) {
        if (pool.alive.front()) engine.Destroy(*pool.alive.front());
        pool.alive.pop_front();
      }
      pool.alive.emplace_back(&MakeShard(engine, piece, *surface.renderer, target.Layer(), m,
                                         lifeSteps, velocity, spin));
      ++made;
    }
  }
  // Comes last because s and the surfaces' renderer pointers can refer into the target. It also
  // runs when nothing was cut, so a result of 0 does not always mean the target is still there.
  engine.Destroy(target);
  return made;
}

WOB_REGISTER(MeshShatterer, t) {
  t.Field("pieces", &MeshShatterer::pieces)
      .Field("lifetime", &MeshShatterer::lifetime)
      .Field("force", &MeshShatterer::force)
      .Field("thickness", &MeshShatterer::thickness)
      .Field("mass", &MeshShatterer::mass);
}

}  // namespace wob
