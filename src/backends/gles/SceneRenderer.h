#pragma once

#include <GLES3/gl3.h>

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/gles/CameraView.h"
#include "backends/gles/GlProgram.h"
#include "backends/gles/GpuMesh.h"
#include "backends/gles/SightLine.h"
#include "backends/gles/TextureCache.h"
#include "platform/Color.h"
#include "platform/Mesh.h"
#include "platform/Object.h"

namespace wob {
class Engine;
class GameObject;
class MeshRenderer;
class RenderSettings;
struct Material;
}  // namespace wob

namespace wob::gles {

struct RenderStats {
  int drawCalls = 0;
  int shadowDrawCalls = 0;
  int staticBatches = 0;
  int batchedRenderers = 0;
  int dynamicRenderers = 0;
  int transparentRenderers = 0;
  int triangles = 0;
  int particles = 0;
  int batchRebuilds = 0;
  int faded = 0;  // renderers drawn see-through because they stand before the figure
};

// The 3D part of a frame: shadow map, opaque geometry (static batches, per-frame batches of
// small moving meshes, single draws), sky, transparent surfaces back to front, particles.
//
// Static batching needs no flag in the data: a renderer seen unchanged (same world matrix,
// mesh and material values) on two frames running joins the batch of its look, with its
// transform, colour and texture tiling baked into the vertices. When it changes it leaves the
// batch, which is rebuilt once that frame; something that keeps moving stays out for good.
//
// A renderer that stands between the camera and the figure the camera keeps in sight
// (Camera::focus) fades out of the way: it leaves its batch and is drawn see-through with the
// transparent surfaces until the line is clear again.
class SceneRenderer {
 public:
  explicit SceneRenderer(TextureCache& textures) : textures_(textures) {}
  void Init();
  void Render(Engine& engine, int width, int height, RenderStats& stats);
  // Empty when the batches agree with what they were built from, else what does not. Runs
  // after every frame in the checked build (WOB_VALIDATE), which stops on a problem.
  std::string Validate() const;

 private:
  struct Look {
    std::string shader, texture;
    Color color, second;
    Vec2 tiling{1, 1}, offset;
    float gloss = 0;
    bool transparent = false;
    bool operator==(const Look& o) const;
  };
  struct Tracked {
    uint64_t serial = 0;  // first seen order: batches hold their members in it
    glm::mat4 world{1};
    Look look;
    MeshPtr mesh;
    uint32_t meshVersion = 0;
    bool cast = true, receive = true;
    int stable = 0;
    int moves = 0;
    bool inBatch = false;
    std::string key;
    uint64_t seen = 0;
    float fade = 1;  // opacity; under 1 while it stands before the figure or comes back
    const Mesh* boxOf = nullptr;
    uint32_t boxVersion = 0;
    SightLine::Box box;
  };
  struct Batch {
    GpuMesh gpu;
    Look look;
    bool cast = true, receive = true;
    bool dirty = true;
    int members = 0;
  };
  struct Stream {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    Look look;
    bool cast = true, receive = true;
    GpuMesh gpu;
  };
  struct Single {
    MeshPtr mesh;
    glm::mat4 world;
    Look look;
    bool cast, receive;
    float distance = 0;
  };
  struct CachedMesh {
    std::weak_ptr<Mesh> owner;
    uint32_t version = 0;
    GpuMesh gpu;
  };

  // What every phase of one frame reads.
  struct FrameView {
    CameraView cv;
    glm::mat4 lightVP{1};
    const RenderSettings* settings = nullptr;
    SightLine sight;
    const GameObject* figure = nullptr;
    float dt = 0;
  };

  static Look LookOf(const Material* m);
  static std::string KeyOf(const Look& l, bool cast, bool receive);
  GpuMesh& MeshOnGpu(const MeshPtr& mesh);
  void SetUpLight(Engine& engine);
  void Collect(Engine& engine, const FrameView& f, RenderStats& stats);
  float FadeOf(Tracked& t, bool fresh, const MeshRenderer& r, const Mesh& mesh,
               const glm::mat4& world, const FrameView& f) const;
  void RebuildBatches(RenderStats& stats);
  void ShadowPass(const glm::mat4& lightViewProj, RenderStats& stats);
  void SetLitUniforms(GlProgram& p, const FrameView& f);
  void DrawLook(const Look& look, bool receive, const glm::mat4& model, bool baked);
  void OpaquePass(const FrameView& f, RenderStats& stats);
  void SkyPass(Engine& engine, const FrameView& f, RenderStats& stats);
  void TransparentPass(const FrameView& f, RenderStats& stats);
  void DrawParticles(Engine& engine, const FrameView& f, RenderStats& stats);

  TextureCache& textures_;
  GlProgram lit_, bubble_, depth_, sky_, particle_;
  GLuint shadowTex_ = 0, shadowFbo_ = 0, shadowProbe_ = 0, particleAtlas_ = 0;
  GLuint emptyVao_ = 0;
  GpuMesh particleGpu_;
  static constexpr int kShadowSize = 2048;

  uint64_t frame_ = 0;
  // By life token, never by address: a renderer made where a freed one lived is a stranger.
  std::map<std::weak_ptr<char>, Tracked, std::owner_less<>> tracked_;
  uint64_t nextSerial_ = 0;
  std::map<std::string, Batch> batches_;
  std::map<std::string, Stream> streams_;
  std::vector<Single> singles_, transparent_;
  std::unordered_map<const Mesh*, CachedMesh> meshes_;

  // Per-frame scene values.
  glm::vec3 lightDir_{0, 1, 0}, lightColor_{1, 1, 1}, camPos_{0, 0, 0}, travel_{0, -1, 0};
  float shadowStrength_ = 0.6f;
  bool shadows_ = true;
};

}  // namespace wob::gles
