#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Mesh.h"

namespace wob {

// Rolling ground built when the scene starts: a grid of near-equilateral triangles in the
// object's local x-z plane, lifted by three octaves of Perlin noise with two terraces cut into
// the middle one. Fresh seeds every build, so every load differs. Writes the mesh into the
// object's renderer and gives the object a mesh collider if it has none.
class AutoGenerateFloor : public Component {
 public:
  // What data may set: 300 x 300 cells build in a fraction of a second; the heights stay far
  // inside a float.
  static constexpr int kMaxCells = 300;
  static constexpr float kMaxWave = 1000, kMaxPeak = 10000, kMaxSeed = 1e6f;

  int width = 60;   // cells per row along x
  int height = 40;  // bands along z, minus one
  float scale = 5;  // cell edge, local units
  // Kept at their stored values: the half-row offset is 0.86660254, not sqrt(3)/2, so the
  // triangles are only nearly equilateral.
  static constexpr float TriangleHeight = 0.86660254f;
  static constexpr float TriangleHeightDouble = 1.7320508f;
  float wave1 = 0.5f;
  float peak1 = 8;
  float wave2 = 0.008f;
  float peak2 = 165;  // also the unit of the terrace thresholds
  float wave3 = 0.002f;
  float peak3 = 110;
  float _seedX = 0;
  float _seedZ = 0;
  std::string saveAsAnAssetInPath = "meshes/GeneratedFloor.mesh";  // development tools only

  void OnStart() override;

  // Builds a mesh from the current seeds, gives it to the renderer, then draws new seeds.
  void makeGround();
  float groundHeight(float x, float z) const;
  // Storing meshes belongs to the development tools, not the game.
  void SaveMesh() {}

  MeshPtr GetMesh() const { return mesh_; }
  // The mesh of the current fields and seeds, without touching the object or the seeds.
  MeshPtr BuildMesh() const;

 private:
  void DrawSeeds();
  MeshPtr mesh_;
};

}  // namespace wob
