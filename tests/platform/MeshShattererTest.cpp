/*
 * Checks how a mesh is cut into solid chunks and how a scene object is swapped for flying shards.
 * The geometry tests call CutPieces directly and measure its output with Closure; the others
 * shatter an object in a ShatterWorld, advance frames and look at what remains among the engine's
 * roots. Shards are recognised by their object name, so the lookup and the code that spawns them
 * must agree on it. Anything read from the target has to be taken before Shatter, which destroys
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/GameContext.h"
#include "platform/fx/MeshShatterer.h"
#include "platform/fx/ShatterFragment.h"
#include "platform/fx/ShatterGeometry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace wob::test {
namespace {

// Runs one frame on construction, before a test touches the world. Shards() searches the roots
// afresh at each call, so a list taken before a frame can hold objects that the frame has
// destroyed.
struct ShatterWorld : GameContext {
  ShatterWorld() : GameContext(kHazardFixtures, "Shatter") { Frame(); }
  std::vector<GameObject*> Shards() {
    std::vector<GameObject*> out;
    for (GameObject* o : engine().Roots()) {
      if (o->Name() == "Shard" && !o->IsDestroyed()) out.push_back(o);
    }
    return out;
  }
};

// Twice the signed volume and the summed area vector of a surface: a closed surface with
// outward faces has a positive volume and no net area.
void Closure(const Mesh& m, float& volume, Vec3& area) {
  volume = 0;
  area = Vec3::Zero();
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
         c = m.vertices[m.indices[i + 2]];
    Vec3 n = Vec3::Cross(b - a, c - a);
    // The cross product is twice the triangle's area vector. On a closed surface these cancel, as
    // the top and bottom of a cube do; a missing face leaves a remainder.
    area += n;
    // Dot(a, n) is six times the signed volume between the origin and the triangle, so a third of
    // it adds twice the volume: a unit cube sums to 2.
    volume += Vec3::Dot(a, n) / 3.0f;
  }
}

TEST(ShatterGeometry, CutsASurfaceIntoClosedOutwardFacingChunks) {
  struct Case {
    const char* mesh;
    int pieces;
  };
  // The quad is an open, flat surface, yet its five chunks must be closed like those of the cube
  // and the sphere.
  for (Case c : {Case{"cube", 1}, Case{"cube", 12}, Case{"sphere", 20}, Case{"quad", 5}}) {
    MeshPtr m = PrimitiveMesh(c.mesh);
    std::vector<ShatterPiece> out = CutPieces(m->vertices, m->uvs, m->indices, c.pieces, 0.05f, 7);
    ASSERT_EQ(static_cast<int>(out.size()), c.pieces) << c.mesh;
    float total = 0;
    for (const ShatterPiece& p : out) {
      float volume;
      Vec3 area;
      Closure(*p.mesh, volume, area);
      EXPECT_GT(volume, 0) << c.mesh;
      EXPECT_LT(area.Magnitude(), 1e-3f) << c.mesh;
      EXPECT_EQ(p.mesh->normals.size(), p.mesh->vertices.size());
      EXPECT_EQ(p.mesh->uvs.size(), p.mesh->vertices.size());
      // The collider's few corners are corners of the shard itself.
      EXPECT_GE(p.hull->vertices.size(), 4u) << c.mesh;
      EXPECT_LE(p.hull->vertices.size(), kHullPoints) << c.mesh;
      for (Vec3 h : p.hull->vertices) {
        bool found = false;
        // Compares squared lengths, so 1e-10 allows a distance of 1e-5.
        for (Vec3 v : p.mesh->vertices) found = found || (v - h).SqrMagnitude() < 1e-10f;
        EXPECT_TRUE(found) << c.mesh;
      }
      total += p.area;
    }
    float whole = 0;
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
      Vec3 a = m->vertices[m->indices[i]];
      whole += Vec3::Cross(m->vertices[m->indices[i + 1]] - a, m->vertices[m->indices[i + 2]] - a)
                   .Magnitude() /
               2;
    }
    // The tolerance is relative, 0.1% of the source area, so it suits meshes of different sizes.
    EXPECT_NEAR(total, whole, whole * 1e-3f) << c.mesh << ": every bit of the surface is used";
  }
}

TEST(ShatterGeometry, BadInputGivesNoChunks) {
  // Three vertices make index 5 lie past the end. The uvs stay empty throughout, and the last call
  // still yields four chunks from one triangle.
  std::vector<Vec3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  EXPECT_TRUE(CutPieces(tri, {}, {0, 1, 5}, 4, 0.1f, 1).empty());   // index out of range
  EXPECT_TRUE(CutPieces(tri, {}, {0, 0, 1}, 4, 0.1f, 1).empty());   // degenerate
  EXPECT_TRUE(CutPieces(tri, {}, {0, 1, 2}, 0, 0.1f, 1).empty());   // nothing asked
  EXPECT_EQ(CutPieces(tri, {}, {0, 1, 2}, 4, 0.1f, 1).size(), 4u);  // split to order
}

TEST(MeshShatterer, ReplacesTheObjectByShardsOfItsOwnMeshesFlyingFromTheHit) {
  ShatterWorld w;
  GameObject& house = w.Object("House");
  // Both materials are fetched while the house still exists; their addresses are compared with
  // those of the shards later.
  MaterialPtr walls = w.Get<MeshRenderer>("House/Walls").SharedMaterial();
  MaterialPtr roof = w.Get<MeshRenderer>("House/Roof").SharedMaterial();
  Vec3 hit = house.transform().Position() + Vec3(0, 0, -1.5f);
  int made = MeshShatterer::Shatter(house, hit, Vec3::Forward());
  EXPECT_EQ(made, 12);
  EXPECT_TRUE(house.IsDestroyed());
  w.Frame();
  std::vector<GameObject*> shards = w.Shards();
  ASSERT_EQ(shards.size(), 12u);
  EXPECT_EQ(MeshShatterer::Alive(w.engine()), 12u);
  std::set<Material*> looks;
  int forward = 0;
  for (GameObject* s : shards) {
    looks.insert(s->GetComponentInChildren<MeshRenderer>()->SharedMaterial().get());
    Vec3 v = s->GetComponent<Rigidbody>()->Velocity();
    if (v.z > 0) ++forward;
    // Cut from the house: each shard starts inside the house's box (walls and roof).
    Vec3 p = s->transform().Position();
    EXPECT_LE(std::abs(p.x), 1.6f);
    EXPECT_LE(std::abs(p.z), 1.6f);
  }
  // Set equality works both ways: walls and roof must each appear on some shard, and no other
  // material may.
  EXPECT_EQ(looks, (std::set<Material*>{walls.get(), roof.get()}));
  EXPECT_GE(forward, 10) << "hit from -z moving +z: the shards fly on";
}

TEST(MeshShatterer, ShardsShrinkAndLeaveNothingBehind) {
  ShatterWorld w;
  MeshShatterer::Shatter(w.Object("House"), Vec3(0, 1.5f, -2), Vec3::Zero());
  // Weak pointers watch the meshes without keeping them alive, so expired() later proves that the
  // last owner let go.
  std::vector<std::weak_ptr<Mesh>> meshes;
  for (GameObject* s : w.Shards())
    meshes.push_back(s->GetComponentInChildren<MeshRenderer>()->GetMesh());
  ASSERT_FALSE(meshes.empty());
  GameObject* first = w.Shards().front();
  int life = first->GetComponent<ShatterFragment>()->lifeSteps;
  EXPECT_EQ(life, 50);  // 1 s
  // With a life of 50 this runs 37 frames, and the later call runs 13 more, reaching 50 in total.
  w.Frame(life * 3 / 4);
  // The shrinking happens on the child that carries the renderer, while the root that carries the
  // body stays at full scale.
  Transform& look = *first->transform().Children().front();
  EXPECT_LT(look.LocalScale().x, 1.0f);
  EXPECT_GT(look.LocalScale().x, 0.0f);
  EXPECT_EQ(first->transform().LocalScale(), Vec3::One()) << "the collider keeps its size";
  w.Frame(life / 4 + 1);
  EXPECT_TRUE(w.Shards().empty());
  EXPECT_EQ(MeshShatterer::Alive(w.engine()), 0u);
  for (auto& m : meshes) EXPECT_TRUE(m.expired());
  for (GameObject* o : w.engine().Roots()) EXPECT_FALSE(o->GetComponent<Rigidbody>()) << o->Name();
}

TEST(MeshShatterer, GoneOrEmptyTargetsMakeNoShards) {
  ShatterWorld w;
  GameObject& rock = w.Object("Rock");
  w.engine().Destroy(rock);
  EXPECT_EQ(MeshShatterer::Shatter(rock, Vec3::Zero(), Vec3::Forward()), 0);
  EXPECT_EQ(MeshShatterer::Shatter(rock, Vec3::Zero(), Vec3::Forward()), 0);
  GameObject& bare = w.Object("Bare");
  // Zero shards does not mean the call did nothing: the bare object is destroyed all the same.
  EXPECT_EQ(MeshShatterer::Shatter(bare, Vec3::Zero(), Vec3::Forward()), 0);
  EXPECT_TRUE(bare.IsDestroyed());
  w.Frame(3);
  EXPECT_TRUE(w.Shards().empty());
}

TEST(MeshShatterer, CapsShardsPerShatterAndAliveAtOnce) {
  ShatterWorld w;
  int most = 0;
  for (int i = 0; i < 12; ++i) {
    GameObject& rock = w.engine().CreateObject("Rock");
    rock.transform().SetPosition(Vec3(static_cast<float>(i) * 3, 1, 10));
    // Asks for far more pieces than allowed, so the per-shatter cap decides the count.
    rock.AddComponent<MeshShatterer>().pieces = 1000;
    rock.AddComponent<MeshRenderer>().mesh = "sphere";
    most = std::max(most, MeshShatterer::Shatter(rock, Vec3(0, 1, 9), Vec3::Forward()));
    EXPECT_LE(MeshShatterer::Alive(w.engine()), MeshShatterer::kMaxAlive);
    w.Frame();
  }
  EXPECT_EQ(most, MeshShatterer::kMaxPieces);
  // Demands equality, so the twelve bursts must fill the cap completely. A change to either limit
  // may need more rounds here.
  EXPECT_EQ(w.Shards().size(), MeshShatterer::kMaxAlive);
}

}  // namespace
}  // namespace wob::test
