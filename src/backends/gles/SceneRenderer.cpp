/*
 * Draws an engine's scene into whatever framebuffer is bound. Init must run first, with a GL
 * context current, to build the programs, the shadow map and the particle atlas. Render then fixes
 * the camera, settings and light for the frame, lets Collect and RebuildBatches turn renderers
 * into vertex data, and runs the shadow, opaque, sky, transparent and particle passes in that
 * order. The passes share camPos_, the light fields and the GL state left by the pass before, so
 * moving one means checking what it sets and expects. Records, batches and GPU meshes survive
 * between frames, so still objects cost no new upload.
 */
#include "backends/gles/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iostream>

#include "backends/gles/CameraView.h"
#include "backends/gles/Shaders.h"
#include "backends/gles/ShadowBox.h"
#include "platform/Engine.h"
#include "platform/fx/CameraImpulse.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Spherify.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace wob::gles {
namespace {

constexpr size_t kStreamLimit = 6000;  // vertices; bigger moving meshes draw on their own

glm::vec3 G(Vec3 v) {
  return {v.x, v.y, v.z};
}
glm::vec3 G(Color c) {
  return {c.r, c.g, c.b};
}
glm::vec4 G4(Color c) {
  return {c.r, c.g, c.b, c.a};
}

// Scale is applied to a point first, then rotation, then translation. glm's quaternion constructor
// takes w first, hence the changed order of the parts.
glm::mat4 LocalMatrix(const Transform& t) {
  Quat q = t.LocalRotation();
  glm::mat4 m = glm::translate(glm::mat4(1), G(t.LocalPosition()));
  m *= glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  return glm::scale(m, G(t.LocalScale()));
}

// Walks up the parents on every call and keeps nothing, so the cost grows with the depth of the
// hierarchy.
glm::mat4 WorldMatrix(const Transform& t) {
  return t.Parent() ? WorldMatrix(*t.Parent()) * LocalMatrix(t) : LocalMatrix(t);
}

uint8_t Byte(float v) {
  // The clamp keeps the cast within a byte, and adding 0.5 rounds instead of cutting off: 0.25
  // gives 63.75 + 0.5, stored as 64.
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
}

// Picks the normals for Append. A mesh with one normal per vertex lends its own array; otherwise
// smooth normals are built in scratch, and the returned reference is good only as long as scratch
// lives.
const std::vector<Vec3>& NormalsOf(const Mesh& m, std::vector<Vec3>& scratch) {
  if (m.normals.size() == m.vertices.size()) return m.normals;
  scratch.assign(m.vertices.size(), Vec3::Zero());
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    if (a >= m.vertices.size() || b >= m.vertices.size() || c >= m.vertices.size()) continue;
    // Left unnormalised: its length is twice the triangle's area, so large faces pull the shared
    // normal more than small ones.
    Vec3 n = Vec3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    scratch[a] += n;
    scratch[b] += n;
    scratch[c] += n;
  }
  for (Vec3& n : scratch) n = n.Normalized();
  return scratch;
}

// Appends a mesh, moved into world space when `world` is given, with colour and texture
// tiling baked in. Indices outside the vertex array are dropped, not drawn.
void Append(std::vector<Vertex>& out, std::vector<uint32_t>& idx, const Mesh& m,
            const glm::mat4* world, Color color, Vec2 tiling, Vec2 offset) {
  std::vector<Vec3> scratch;
  const std::vector<Vec3>& normals = NormalsOf(m, scratch);
  // Normals need the inverse transpose, not the matrix itself: a scale of 2 along x must halve a
  // normal's x part, or slanted surfaces would be lit from the wrong angle.
  glm::mat3 nm = world ? glm::transpose(glm::inverse(glm::mat3(*world))) : glm::mat3(1);
  bool mirrored = world && glm::determinant(glm::mat3(*world)) < 0;
  // Indices in the mesh count from its own first vertex; base shifts them past the vertices other
  // meshes have already put in the array.
  auto base = static_cast<uint32_t>(out.size());
  uint8_t rgba[4] = {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    glm::vec3 p = G(m.vertices[i]);
    glm::vec3 n = G(normals[i]);
    if (world) {
      p = glm::vec3(*world * glm::vec4(p, 1));
      // A normal of length zero is passed on as it is, which avoids dividing by zero.
      float len = glm::length(nm * n);
      n = len > 0 ? (nm * n) / len : n;
    }
    // A vertex without a texture coordinate uses the default one, still shifted by the offset.
    Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{};
    Vertex v{{p.x, p.y, p.z},
             {n.x, n.y, n.z},
             {uv.x * tiling.x + offset.x, uv.y * tiling.y + offset.y},
             {rgba[0], rgba[1], rgba[2], rgba[3]}};
    out.push_back(v);
  }
  auto count = static_cast<uint32_t>(m.vertices.size());
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    if (a >= count || b >= count || c >= count) continue;
    // A negative determinant means the matrix flips the mesh and with it the winding. Swapping two
    // corners undoes that, so mirrored and plain meshes can share one batch under one glFrontFace
    // setting.
    if (mirrored) std::swap(b, c);
    idx.insert(idx.end(), {base + a, base + b, base + c});
  }
}

// A depth map read as lit (1) or shaded (0) against a depth, through a texture or a sampler.
template <class SetParameter>
void ShadowCompare(SetParameter set, GLint filter) {
  set(GL_TEXTURE_MIN_FILTER, filter);
  set(GL_TEXTURE_MAG_FILTER, filter);
  set(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  set(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  set(GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  set(GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

void SetMatrix(GlProgram& p, const char* name, const glm::mat4& m) {
  // glm stores matrices by column, as GL expects, so no transpose is asked for.
  glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

// Exact comparison, floats included: Collect uses it to notice a changed material, so a field
// added to Look and left out here would let a batch keep showing the old value.
bool SceneRenderer::Look::operator==(const Look& o) const {
  return shader == o.shader && texture == o.texture && color == o.color && second == o.second &&
         tiling.x == o.tiling.x && tiling.y == o.tiling.y && offset.x == o.offset.x &&
         offset.y == o.offset.y && gloss == o.gloss && transparent == o.transparent;
}

void SceneRenderer::Init() {
  lit_.Build("lit", shaders::kLitVertex, shaders::kLitFragment);
  bubble_.Build("bubble", shaders::kLitVertex, shaders::kBubbleFragment);
  depth_.Build("depth", shaders::kDepthVertex, shaders::kDepthFragment);
  sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
  particle_.Build("particle", shaders::kParticleVertex, shaders::kParticleFragment);

  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // Storage without contents; ShadowPass fills it from the light's point of view.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  ShadowCompare([](GLenum name, GLint v) { glTexParameteri(GL_TEXTURE_2D, name, v); }, GL_LINEAR);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // The framebuffer has depth alone, so colour writing and reading are switched off.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The shadow map read a texel at a time, for the lit shader's quick probes.
  glGenSamplers(1, &shadowProbe_);
  ShadowCompare([this](GLenum name, GLint v) { glSamplerParameteri(shadowProbe_, name, v); },
                GL_NEAREST);

  particleAtlas_ = TextureCache::Upload(ParticleAtlas(64), false);
  // GLES 3 draws from a bound vertex array; this one stays without attributes and serves the sky
  // triangle.
  glGenVertexArrays(1, &emptyVao_);
}

// Copies what drawing needs out of a material. A renderer without one gets the lit shader and the
// defaults of Look.
SceneRenderer::Look SceneRenderer::LookOf(const Material* m) {
  Look l;
  if (!m) {
    l.shader = "lit";
    return l;
  }
  l.shader = m->shader;
  l.texture = m->texture;
  l.color = m->color;
  l.second = m->secondColor;
  l.tiling = m->tiling;
  l.offset = m->offset;
  l.gloss = m->glossiness;
  // Decides which pass draws the surface. Bubbles count as transparent whatever their alpha, since
  // TransparentPass is where their program is used; the 0.999 lets an alpha a rounding error below
  // 1 stay solid.
  l.transparent = m->transparent || m->shader == "bubble" || m->color.a < 0.999f;
  return l;
}

std::string SceneRenderer::KeyOf(const Look& l, bool cast, bool receive) {
  return l.shader + "|" + l.texture + "|" + std::to_string(static_cast<int>(l.gloss * 100)) +
         (cast ? "|c" : "|-") + (receive ? "r" : "-");
}

// Gives the GPU copy of a mesh in its own space and uploads it when there is none yet or the
// version has changed. The map is keyed by address, so the owner is compared too: a new mesh may
// be given the address of a destroyed one.
GpuMesh& SceneRenderer::MeshOnGpu(const MeshPtr& mesh) {
  CachedMesh& c = meshes_[mesh.get()];
  if (c.owner.lock() != mesh || c.version != mesh->version || c.gpu.Empty()) {
    std::vector<Vertex> v;
    std::vector<uint32_t> i;
    // White, untiled and untransformed, because DrawLook or the bubble uniforms supply those per
    // object and one copy can then serve several renderers.
    Append(v, i, *mesh, nullptr, Color{1, 1, 1, 1}, {1, 1}, {0, 0});
    c.gpu.Upload(v, i, GL_STATIC_DRAW);
    c.owner = mesh;
    c.version = mesh->version;
  }
  return c.gpu;
}

// A renderer's opacity this frame: it fades towards `sightFade` while it crosses the camera's
// line to the figure and back to full once clear. The first frame it is seen it takes its
// value at once, so a single picture (a screenshot) already shows the figure.
float SceneRenderer::FadeOf(Tracked& t, bool fresh, const MeshRenderer& r, const Mesh& mesh,
                            const glm::mat4& world, const FrameView& f) const {
  float target = 1;
  // The figure and whatever hangs below it are left out, or it would fade for standing in its own
  // line of sight.
  if (f.sight.On() && !(f.figure && r.transform().IsChildOf(f.figure->transform()))) {
    // The box is cached in the record and depends on the mesh alone; the world matrix goes to
    // Blocked separately, so moving does not spoil it.
    if (t.boxOf != &mesh || t.boxVersion != mesh.version) {
      t.box = SightLine::BoxOf(mesh);
      t.boxOf = &mesh;
      t.boxVersion = mesh.version;
    }
    if (f.sight.Blocked(mesh, t.box, world)) target = std::clamp(f.settings->sightFade, 0.0f, 1.0f);
  }
  // A fade time of zero or less also takes this way out, which keeps the division below from
  // meeting zero.
  if (fresh || f.settings->sightFadeTime <= 0) return target;
  float step = f.dt / f.settings->sightFadeTime;
  // The max and min stop at the target instead of overshooting: with a target of 0.3, a fade of
  // 0.4 and a step of 0.2, the result is 0.3 and not 0.2.
  return target < t.fade ? std::max(target, t.fade - step) : std::min(target, t.fade + step);
}

// Decides for every active mesh renderer how it is drawn: as part of a batch, in a stream, alone
// or in the transparent list. It needs camPos_ and the FrameView ready, and must run before
// RebuildBatches, which acts on the dirty flags and stream vertices left here.
void SceneRenderer::Collect(Engine& engine, const FrameView& f, RenderStats& stats) {
  ++frame_;
  singles_.clear();
  transparent_.clear();
  // The streams themselves stay in the map with their GPU buffers; emptying the vertices is what
  // marks one as unused this frame.
  for (auto& [key, s] : streams_) {
    s.vertices.clear();
    s.indices.clear();
  }
  for (Component* c : engine.ComponentsInOrder()) {
    auto* r = dynamic_cast<MeshRenderer*>(c);
    if (!r || !r->IsActiveAndEnabled()) continue;
    auto* sp = r->GetComponent<Spherify>();
    if (sp && !sp->IsActiveAndEnabled()) sp = nullptr;
    MeshPtr mesh = sp ? sp->Deformed() : r->GetMesh();
    if (!mesh || mesh->indices.empty()) continue;
    Look look = LookOf(r->material.get());
    glm::mat4 world = WorldMatrix(r->transform());
    Tracked* t = &tracked_[r->LifeToken()];
    // Serials are handed out from 1, so 0 marks a record that the lookup above has just created.
    const bool fresh = t->serial == 0;
    if (fresh) t->serial = ++nextSerial_;
    t->fade = FadeOf(*t, fresh, *r, *mesh, world, f);
    if (look.transparent || t->fade < 1) {
      // Out of its batch while see-through; back in once it has held still again.
      if (t->inBatch) {
        // The merged vertices still contain this renderer; without a rebuild it would be drawn
        // solid as well as see-through.
        batches_[t->key].dirty = true;
        t->inBatch = false;
      }
      // Fading does not add to moves, so a renderer that never moved rejoins its batch on its
      // first solid frame.
      t->stable = 0;
      t->seen = frame_;
      if (t->fade < 1) {
        // Multiplied, so a surface that was already half clear and is faded to 0.5 ends at 0.25.
        look.color.a *= t->fade;
        look.transparent = true;
        ++stats.faded;
      }
      glm::vec3 at(world[3]);
      // Distance is measured to the object's origin, the last column of its matrix, not to its
      // nearest surface.
      transparent_.push_back(
          {mesh, world, look, r->castShadows, r->receiveShadows, glm::length(at - camPos_)});
      ++stats.transparentRenderers;
      continue;
    }
    // A spherified mesh changes every frame: it never joins a batch.
    if (!sp) {
      // Whatever is baked into a batch's vertices or decides its key has to be compared here, or
      // the batch would go on showing the old state.
      bool changed = t->seen == 0 || t->world != world || !(t->look == look) || t->mesh != mesh ||
                     t->meshVersion != mesh->version || t->cast != r->castShadows ||
                     t->receive != r->receiveShadows;
      if (changed) {
        if (t->inBatch) {
          batches_[t->key].dirty = true;
          t->inBatch = false;
          // Counts changes that cost a rebuild; a change outside a batch is free and not counted.
          ++t->moves;
        }
        t->world = world;
        t->look = look;
        t->mesh = mesh;
        t->meshVersion = mesh->version;
        t->cast = r->castShadows;
        t->receive = r->receiveShadows;
        t->stable = 0;
      } else {
        ++t->stable;
      }
      // Traced for a still object: the first frame counts as changed and streams it, the second
      // makes stable 1 and it joins. Once it has been thrown out it waits for 30 unchanged frames,
      // and the third time bars it from joining again.
      int needed = t->moves == 0 ? 1 : 30;
      if (!t->inBatch && t->moves < 3 && t->stable >= needed) {
        t->inBatch = true;
        t->key = KeyOf(look, t->cast, t->receive);
        Batch& b = batches_[t->key];
        b.dirty = true;
        // The latest to join sets the batch's look. Members may differ in colour and tiling, but
        // those are read from the vertices when a batch is drawn.
        b.look = look;
        b.cast = t->cast;
        b.receive = t->receive;
      }
    }
    t->seen = frame_;
    // Nothing to add for this frame: its vertices are in the batch already, or RebuildBatches will
    // put them there.
    if (t->inBatch) {
      ++stats.batchedRenderers;
      continue;
    }
    ++stats.dynamicRenderers;
    if (mesh->vertices.size() <= kStreamLimit) {
      std::string key = KeyOf(look, r->castShadows, r->receiveShadows);
      Stream& s = streams_[key];
      s.look = look;
      s.cast = r->castShadows;
      s.receive = r->receiveShadows;
      Append(s.vertices, s.indices, *mesh, &world, look.color, look.tiling, look.offset);
    } else {
      // Drawn with its own matrix from the copy kept by MeshOnGpu, which spares transforming
      // thousands of vertices each frame. The distance stays 0 because singles are not sorted.
      singles_.push_back({mesh, world, look, r->castShadows, r->receiveShadows, 0});
    }
  }
  // Renderers gone from the frame (inactive, disabled, destroyed) leave their batches.
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    // The seen mark is what finds renderers that were skipped above; erasing the record also
    // forgets how often they moved.
    if (it->second.seen != frame_ || it->first.expired()) {
      if (it->second.inBatch) batches_[it->second.key].dirty = true;
      it = tracked_.erase(it);
    } else {
      ++it;
    }
  }
  // Frees the GPU copies of meshes that nobody owns any more.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    it = it->second.owner.expired() ? meshes_.erase(it) : std::next(it);
  }
}

// Merges the members of each dirty batch into one vertex array and uploads it, drops batches left
// without members, and uploads this frame's streams. Clean batches keep the buffers they have.
void SceneRenderer::RebuildBatches(RenderStats& stats) {
  std::vector<Vertex> v;
  std::vector<uint32_t> i;
  std::vector<const Tracked*> members;
  for (auto it = batches_.begin(); it != batches_.end();) {
    Batch& b = it->second;
    if (b.dirty) {
      v.clear();
      i.clear();
      members.clear();
      for (auto& [token, t] : tracked_) {
        if (t.inBatch && t.key == it->first) members.push_back(&t);
      }
      // Puts members in the order they were first seen, so the merged array does not depend on how
      // tracked_ happens to be sorted.
      std::sort(members.begin(), members.end(),
                [](const Tracked* x, const Tracked* y) { return x->serial < y->serial; });
      for (const Tracked* t : members) {
        Append(v, i, *t->mesh, &t->world, t->look.color, t->look.tiling, t->look.offset);
      }
      b.members = static_cast<int>(members.size());
      b.gpu.Upload(v, i, GL_STATIC_DRAW);
      b.dirty = false;
      ++stats.batchRebuilds;
    }
    if (b.members == 0) {
      it = batches_.erase(it);
    } else {
      ++stats.staticBatches;
      ++it;
    }
  }
  for (auto& [key, s] : streams_) {
    // Streams with nothing in them keep their old buffers, which is why the passes test the
    // indices before drawing.
    if (!s.indices.empty()) s.gpu.Upload(s.vertices, s.indices, GL_STREAM_DRAW);
  }
}

// Draws the shadow casters' depth as the light sees them. It leaves its own framebuffer and
// viewport set, so Render has to put the target's back afterwards.
void SceneRenderer::ShadowPass(const glm::mat4& lightVP, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Both sides cast: thin props and open meshes must not leak light.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  depth_.Use();
  SetMatrix(depth_, "u_viewProj", lightVP);
  // Batches and streams are in world space already; the singles below replace this matrix with
  // their own.
  SetMatrix(depth_, "u_model", glm::mat4(1));
  for (auto& [key, b] : batches_) {
    if (!b.cast) continue;
    stats.triangles += b.gpu.Draw();
    ++stats.shadowDrawCalls;
  }
  for (auto& [key, s] : streams_) {
    if (!s.cast || s.indices.empty()) continue;
    stats.triangles += s.gpu.Draw();
    ++stats.shadowDrawCalls;
  }
  for (Single& s : singles_) {
    if (!s.cast) continue;
    SetMatrix(depth_, "u_model", s.world);
    stats.triangles += MeshOnGpu(s.mesh).Draw();
    ++stats.shadowDrawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Binds the program and sets what stays the same for the whole frame. DrawLook adds what differs
// per object, so this has to come first.
void SceneRenderer::SetLitUniforms(GlProgram& p, const FrameView& f) {
  const RenderSettings& rs = *f.settings;
  p.Use();
  SetMatrix(p, "u_viewProj", f.cv.viewProj);
  SetMatrix(p, "u_lightViewProj", f.lightVP);
  glUniform3fv(p.Uniform("u_lightDir"), 1, glm::value_ptr(lightDir_));
  glUniform3fv(p.Uniform("u_lightColor"), 1, glm::value_ptr(lightColor_));
  glUniform3fv(p.Uniform("u_camPos"), 1, glm::value_ptr(camPos_));
  glm::vec3 a = G(rs.ambientColor);
  glm::vec3 sky = a * rs.ambientSky, ground = a * rs.ambientGround;
  glUniform3fv(p.Uniform("u_ambientSky"), 1, glm::value_ptr(sky));
  glUniform3fv(p.Uniform("u_ambientGround"), 1, glm::value_ptr(ground));
  // With shadows off the map is not redrawn and may hold an older frame, so its strength is set to
  // 0.
  glUniform1f(p.Uniform("u_shadowStrength"), shadows_ ? shadowStrength_ : 0.0f);
  // Start, end and an on switch. Without fog the switch is 0, and start and end still differ so
  // that the range between them is not zero.
  glm::vec3 fog(0, 1, 0);
  glm::vec3 fogColor(1);
  if (rs.fog) {
    fog = {rs.fogStart, rs.fogEnd, 1};
    // Distant ground melts into a gradient sky's horizon, whichever look is on.
    fogColor = rs.skybox && rs.skybox->shader == "sky" ? G(rs.skybox->secondColor) : G(rs.fogColor);
  }
  glUniform3fv(p.Uniform("u_fog"), 1, glm::value_ptr(fog));
  glUniform3fv(p.Uniform("u_fogColor"), 1, glm::value_ptr(fogColor));
  glUniform2f(p.Uniform("u_shadowTexel"), 1.0f / kShadowSize, 1.0f / kShadowSize);
  glUniform1i(p.Uniform("u_tex"), 0);
  glUniform1i(p.Uniform("u_shadowMap"), 1);
  glUniform1i(p.Uniform("u_shadowProbe"), 2);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // A sampler overrides the texture's own filter on this unit alone, so the same map is read
  // smoothly on unit 1 and texel by texel on unit 2.
  glBindSampler(2, shadowProbe_);
  // DrawLook binds its texture to whichever unit is active, so unit 0 must be left selected.
  glActiveTexture(GL_TEXTURE0);
}

// Takes the main light's values, or a built-in slanting, slightly warm sun when the scene has
// none.
void SceneRenderer::SetUpLight(Engine& engine) {
  Light* light = Light::Main(engine);
  travel_ = light ? G(light->transform().Forward()) : glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
  // travel_ points the way the light goes; the shaders are given the opposite direction, from the
  // surface towards the light.
  lightDir_ = -glm::normalize(travel_);
  lightColor_ = light ? G(light->color) * light->intensity : glm::vec3(1.0f, 0.97f, 0.92f);
  shadows_ = light ? light->shadows : true;
  shadowStrength_ = light ? light->shadowStrength : 0.6f;
}

void SceneRenderer::Render(Engine& engine, int width, int height, RenderStats& stats) {
  FrameView f;
  f.cv = CameraView::Of(engine, width, height);
  Camera* cam = f.cv.camera;
  // The current framebuffer may be an offscreen one: keep drawing into it.
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  // Without a camera the frame is a dark clear and nothing else; records and batches stay as they
  // were.
  if (!cam) {
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  camPos_ = f.cv.eye;
  f.settings = &RenderSettings::ActiveOrDefaults(engine);
  f.dt = engine.GetTime().FrameDelta();
  // Without a focus the sight line stays at its default and no figure is set.
  if (GameObject* focus = cam->focus.get()) {
    f.sight = SightLine(camPos_, G(focus->transform().Position()), glm::vec3(f.cv.world[0]),
                        glm::vec3(f.cv.world[1]), std::max(f.settings->sightRadius, 0.0f),
                        std::max(f.settings->sightMargin, 0.0f));
    f.figure = cam->figure.get();
  }
  // Must come before the shadow box, which is laid out along travel_.
  SetUpLight(engine);
  f.lightVP =
      ShadowBox(f.cv, travel_, std::max(f.settings->shadowDistance, 1.0f), f.settings->shadowReach);

  Collect(engine, f, stats);
  RebuildBatches(stats);
  if (shadows_) ShadowPass(f.lightVP, stats);

  // Back to the caller's framebuffer, which the shadow pass may have replaced.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
  Color bg = cam->backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  // glClear leaves depth alone while the mask is off.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  OpaquePass(f, stats);
  // Sky behind everything, only where nothing was drawn.
  if (cam->clearToSky) SkyPass(engine, f, stats);
  TransparentPass(f, stats);
  DrawParticles(engine, f, stats);
  // The transparent passes switched depth writing off; the next frame's shadow clear depends on it
  // being on.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
#ifdef WOB_VALIDATE
  if (std::string problem = Validate(); !problem.empty()) {
    std::cerr << "renderer: " << problem << "\n";
    std::abort();
  }
#endif
}

// Sets the per-object uniforms of the lit program, which must be bound already. With baked set,
// the vertices carry colour and tiling, so neutral values are sent; otherwise they would apply
// twice and a colour of 0.5 would come out as 0.25.
void SceneRenderer::DrawLook(const Look& look, bool receive, const glm::mat4& model, bool baked) {
  glBindTexture(GL_TEXTURE_2D, textures_.Get(look.texture));
  SetMatrix(lit_, "u_model", model);
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix3fv(lit_.Uniform("u_normalMat"), 1, GL_FALSE, glm::value_ptr(nm));
  glm::vec4 tint = baked ? glm::vec4(1) : G4(look.color);
  glUniform4fv(lit_.Uniform("u_tint"), 1, glm::value_ptr(tint));
  if (baked) {
    glUniform4f(lit_.Uniform("u_uvST"), 1, 1, 0, 0);
  } else {
    glUniform4f(lit_.Uniform("u_uvST"), look.tiling.x, look.tiling.y, look.offset.x, look.offset.y);
  }
  glUniform1f(lit_.Uniform("u_receiveShadows"), receive ? 1.0f : 0.0f);
  glUniform1f(lit_.Uniform("u_unlit"), look.shader == "unlit" ? 1.0f : 0.0f);
  glUniform1f(lit_.Uniform("u_gloss"), look.gloss);
  // Mirrored objects turn their winding inside out.
  glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
}

// Draws the solid surfaces and sets up the depth test, culling and lit uniforms that the later
// passes build on.
void SceneRenderer::OpaquePass(const FrameView& f, RenderStats& stats) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our meshes are wound clockwise seen from outside, in left-handed axes.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  SetLitUniforms(lit_, f);
  for (auto& [key, b] : batches_) {
    DrawLook(b.look, b.receive, glm::mat4(1), true);
    stats.triangles += b.gpu.Draw();
    ++stats.drawCalls;
  }
  for (auto& [key, s] : streams_) {
    if (s.indices.empty()) continue;
    DrawLook(s.look, s.receive, glm::mat4(1), true);
    stats.triangles += s.gpu.Draw();
    ++stats.drawCalls;
  }
  for (Single& s : singles_) {
    DrawLook(s.look, s.receive, s.world, false);
    stats.triangles += MeshOnGpu(s.mesh).Draw();
    ++stats.drawCalls;
  }
  glFrontFace(GL_CW);
}

void SceneRenderer::SkyPass(Engine& engine, const FrameView& f, RenderStats& stats) {
  const RenderSettings& rs = *f.settings;
  MaterialPtr sky = rs.skybox ? rs.skybox : MaterialLibrary::Of(engine).Get("Sky");
  Color top = sky->color, horizon = sky->secondColor, ground = sky->groundColor;
  // For a material made for another shader, both colours are mixed from the main one: 1 stays 1 at
  // the horizon and becomes 0.5 at the ground.
  if (sky->shader != "sky") {
    horizon = {top.r * 0.6f + 0.4f, top.g * 0.6f + 0.4f, top.b * 0.6f + 0.4f, 1};
    ground = {top.r * 0.5f, top.g * 0.5f, top.b * 0.5f, 1};
  }
  // The sky is tested against the scene's depth but does not write its own, so later surfaces are
  // not hidden by it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky_.Use();
  glm::mat4 inv = glm::inverse(f.cv.viewProj);
  SetMatrix(sky_, "u_invViewProj", inv);
  glUniform3fv(sky_.Uniform("u_top"), 1, glm::value_ptr(G(top)));
  glUniform3fv(sky_.Uniform("u_horizon"), 1, glm::value_ptr(G(horizon)));
  glUniform3fv(sky_.Uniform("u_ground"), 1, glm::value_ptr(G(ground)));
  glUniform3fv(sky_.Uniform("u_sunDir"), 1, glm::value_ptr(lightDir_));
  glUniform3fv(sky_.Uniform("u_sunColor"), 1, glm::value_ptr(lightColor_));
  bool clouds = sky->shader == "sky" && sky->clouds > 0 && !sky->texture.empty();
  glUniform1f(sky_.Uniform("u_clouds"), clouds ? sky->clouds : 0.0f);
  glUniform2f(sky_.Uniform("u_cloudScale"), 0.25f * sky->tiling.x, 0.25f * sky->tiling.y);
  glUniform1i(sky_.Uniform("u_tex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, clouds ? textures_.Get(sky->texture) : textures_.Get("white"));
  glBindVertexArray(emptyVao_);
  // One triangle without vertex data; corners have to come from the vertex number in the shader.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::TransparentPass(const FrameView& f, RenderStats& stats) {
  // Far to near, blended, not writing depth.
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Single& a, const Single& b) { return a.distance > b.distance; });
  glEnable(GL_BLEND);
  // The second pair of factors is for alpha and lets coverage add up, so drawing over an opaque
  // pixel leaves it opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // The sky left its own program bound.
  lit_.Use();
  for (Single& s : transparent_) {
    GpuMesh& gpu = MeshOnGpu(s.mesh);
    bool mirrored = glm::determinant(glm::mat3(s.world)) < 0;
    // Needed for bubbles, whose two draws below rely on front and back being told apart correctly
    // for mirrored objects too.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    if (s.look.shader == "bubble") {
      bubble_.Use();
      SetMatrix(bubble_, "u_viewProj", f.cv.viewProj);
      SetMatrix(bubble_, "u_lightViewProj", f.lightVP);
      SetMatrix(bubble_, "u_model", s.world);
      glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(s.world)));
      glUniformMatrix3fv(bubble_.Uniform("u_normalMat"), 1, GL_FALSE, glm::value_ptr(nm));
      // The bubble program shares the lit vertex shader and so needs its texture scale and offset;
      // this is the neutral setting.
      glUniform4f(bubble_.Uniform("u_uvST"), 1, 1, 0, 0);
      glUniform4fv(bubble_.Uniform("u_tint"), 1, glm::value_ptr(G4(s.look.color)));
      glUniform4fv(bubble_.Uniform("u_rim"), 1, glm::value_ptr(G4(s.look.second)));
      glUniform3fv(bubble_.Uniform("u_lightDir"), 1, glm::value_ptr(lightDir_));
      glUniform3fv(bubble_.Uniform("u_camPos"), 1, glm::value_ptr(camPos_));
      // Inside wall first, then the near wall over it.
      glCullFace(GL_FRONT);
      stats.triangles += gpu.Draw();
      glCullFace(GL_BACK);
      stats.triangles += gpu.Draw();
      stats.drawCalls += 2;
      lit_.Use();
    } else {
      DrawLook(s.look, s.receive, s.world, false);
      stats.triangles += gpu.Draw();
      ++stats.drawCalls;
    }
  }
  glFrontFace(GL_CW);
}

// Checks the bookkeeping after a frame and returns the first broken rule, or an empty string when
// all hold. It counts the batched records per key and compares that with what each batch says it
// merged.
std::string SceneRenderer::Validate() const {
  std::map<std::string, int> members;
  uint64_t lastSerial = 0;
  std::vector<uint64_t> serials;
  for (const auto& [token, t] : tracked_) {
    if (token.expired()) return "a destroyed renderer is still tracked";
    if (t.seen != frame_) return "a renderer not seen this frame is still tracked";
    if (t.serial == 0 || t.serial > nextSerial_) return "a tracked renderer without its serial";
    serials.push_back(t.serial);
    if (!t.inBatch) continue;
    if (t.fade < 1) return "a faded renderer is in a batch";
    if (!t.mesh) return "a batched renderer without a mesh";
    auto b = batches_.find(t.key);
    if (b == batches_.end()) return "a batched renderer's batch '" + t.key + "' is missing";
    ++members[t.key];
  }
  std::sort(serials.begin(), serials.end());
  for (uint64_t s : serials) {
    if (s == lastSerial) return "two tracked renderers share serial " + std::to_string(s);
    lastSerial = s;
  }
  for (const auto& [key, b] : batches_) {
    if (b.dirty) return "batch '" + key + "' left dirty after the rebuild";
    if (b.members != members[key]) {
      return "batch '" + key + "' holds " + std::to_string(b.members) + " renderers, " +
             std::to_string(members[key]) + " belong to it";
    }
  }
  return {};
}

// Builds a camera-facing quad per particle for all systems into one array, then draws it in
// stretches of equal blending.
void SceneRenderer::DrawParticles(Engine& engine, const FrameView& f, RenderStats& stats) {
  const glm::vec3 camPos = camPos_, right(f.cv.world[0]), up(f.cv.world[1]);
  struct Item {
    ParticleSystem* ps;
    float distance;
  };
  std::vector<Item> systems;
  for (Component* c : engine.ComponentsInOrder()) {
    auto* ps = dynamic_cast<ParticleSystem*>(c);
    if (ps && ps->IsActiveAndEnabled() && !ps->Particles().empty()) {
      systems.push_back({ps, glm::length(G(ps->transform().Position()) - camPos)});
    }
  }
  if (systems.empty()) return;
  std::sort(systems.begin(), systems.end(),
            [](const Item& a, const Item& b) { return a.distance > b.distance; });
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  struct Run {
    bool additive;
    size_t first, count;
  };
  std::vector<Run> runs;
  for (const Item& it : systems) {
    ParticleSystem& ps = *it.ps;
    int sprite = ParticleSpriteIndex(ps.sprite);
    float u0 = static_cast<float>(sprite) / kParticleSprites,
          u1 = static_cast<float>(sprite + 1) / kParticleSprites;
    if (runs.empty() || runs.back().additive != ps.additive)
      runs.push_back({ps.additive, idx.size(), 0});
    for (const ParticleSystem::Particle& p : ps.Particles()) {
      Color c = ps.ColorOf(p);
      float half = ps.SizeOf(p) * 0.5f;
      // The angle follows from spin and age alone, so no rotation has to be stored per particle.
      float a = p.spin * p.age;
      glm::vec3 r = (right * std::cos(a) + up * std::sin(a)) * half;
      glm::vec3 u = (up * std::cos(a) - right * std::sin(a)) * half;
      glm::vec3 centre = G(p.position);
      auto base = static_cast<uint32_t>(v.size());
      const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (auto& k : corner) {
        glm::vec3 pos = centre + r * k[0] + u * k[1];
        v.push_back({{pos.x, pos.y, pos.z},
                     {0, 0, 0},
                     {k[0] < 0 ? u0 : u1, k[1] < 0 ? 0.0f : 1.0f},
                     {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}});
      }
      // Two triangles share the quad's diagonal: with base 4 the indices are 4, 5, 6 and 4, 6, 7.
      idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      runs.back().count += 6;
      ++stats.particles;
    }
  }
  particleGpu_.Upload(v, idx, GL_STREAM_DRAW);
  particle_.Use();
  SetMatrix(particle_, "u_viewProj", f.cv.viewProj);
  glUniform1i(particle_.Uniform("u_tex"), 0);
  glBindTexture(GL_TEXTURE_2D, particleAtlas_);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  // One vertex array, drawn in runs of the same blending.
  for (const Run& run : runs) {
    if (!run.count) continue;
    if (run.additive) {
      // The background keeps its full weight, so additive particles can brighten the picture but
      // not darken it.
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    particleGpu_.DrawRange(run.first, run.count);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(run.count / 3);
  }
  // Puts back the usual blending, since an additive run may have been the last one drawn.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace wob::gles
