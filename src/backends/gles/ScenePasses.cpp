/*
 * Issues the GL draw calls for a frame from the batches, streams, singles and transparent list
 * that were filled beforehand. The phases lean on the GL state of the ones before them: the sky
 * needs the depth buffer of the opaque surfaces, and the transparent surfaces reuse the uniforms
 * that OpaquePass stored in the lit program. Batches and streams hold world-space vertices and are
 * drawn with an identity matrix, while singles and transparent meshes bring their own. Particles
 * are gathered from the engine here and drawn last over the rest.
 */
#include "backends/gles/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "backends/gles/SceneGeometry.h"
#include "maths/Maths.h"
#include "platform/Engine.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/RenderSettings.h"

// The frame's drawing phases after the scene is collected: shadow map, opaque surfaces, sky,
// transparent surfaces, particles.
namespace wob::gles {

void SceneRenderer::ShadowPass(const glm::mat4& lightVP, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  // glClear obeys the depth mask, so the mask must already be on when this pass starts; turning it
  // on below comes too late for the clear.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Both sides cast: thin props and open meshes must not leak light.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, more on steep slopes, so that surfaces
  // do not shadow themselves in speckles.
  glPolygonOffset(1.5f, 3.0f);
  depth_.Use();
  SetMatrix(depth_, "u_viewProj", lightVP);
  SetMatrix(depth_, "u_model", glm::mat4(1));
  for (auto& [key, b] : batches_) {
    if (!b.cast) continue;
    stats.triangles += b.gpu.Draw();
    ++stats.shadowDrawCalls;
  }
  for (auto& [key, s] : streams_) {
    // An empty stream was not uploaded this frame, so its buffers may still hold the vertices of
    // an earlier one.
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
  // What fades out of the way still throws its shadow, so no shadow blinks as the view moves.
  for (Single& s : transparent_) {
    if (!s.faded || !s.cast) continue;
    SetMatrix(depth_, "u_model", s.world);
    stats.triangles += MeshOnGpu(s.mesh).Draw();
    ++stats.shadowDrawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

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
  // The last single may have been mirrored, in which case DrawLook left the winding at
  // counter-clockwise.
  glFrontFace(GL_CW);
}

void SceneRenderer::SkyPass(Engine& engine, const FrameView& f, RenderStats& stats) {
  const RenderSettings& rs = *f.settings;
  MaterialPtr sky = rs.skybox ? rs.skybox : MaterialLibrary::Of(engine).Get("Sky");
  Color top = sky->color, horizon = sky->secondColor, ground = sky->groundColor;
  if (sky->shader != "sky") {
    // A material without the sky shader has just its one colour to give, so the horizon is
    // lightened and the ground darkened from it: a channel of 0.5 gives 0.7 at the horizon and
    // 0.25 at the ground.
    horizon = {top.r * 0.6f + 0.4f, top.g * 0.6f + 0.4f, top.b * 0.6f + 0.4f, 1};
    ground = {top.r * 0.5f, top.g * 0.5f, top.b * 0.5f, 1};
  }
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
  // Without clouds a plain texture is bound, so the sampler still has something valid to read.
  glBindTexture(GL_TEXTURE_2D, clouds ? textures_.Get(sky->texture) : textures_.Get("white"));
  glBindVertexArray(emptyVao_);
  // The vertex array has no attributes; the shader has to place the three corners by vertex
  // number.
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
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // The sky left its own program bound.
  lit_.Use();
  // The camera, light and fog uniforms set in OpaquePass are still stored in the lit program, so
  // binding it again is enough.
  for (Single& s : transparent_) {
    GpuMesh& gpu = MeshOnGpu(s.mesh);
    bool mirrored = glm::determinant(glm::mat3(s.world)) < 0;
    // The bubble branch does not go through DrawLook, which would set the winding, so it is set
    // here.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    if (s.look.shader == "bubble") {
      bubble_.Use();
      SetMatrix(bubble_, "u_viewProj", f.cv.viewProj);
      SetMatrix(bubble_, "u_lightViewProj", f.lightVP);
      SetMatrix(bubble_, "u_model", s.world);
      glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(s.world)));
      glUniformMatrix3fv(bubble_.Uniform("u_normalMat"), 1, GL_FALSE, glm::value_ptr(nm));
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
      // DrawLook writes uniforms without binding a program, so the lit one must be current for the
      // next surface.
      lit_.Use();
    } else {
      DrawLook(s.look, s.receive, s.world, false);
      stats.triangles += gpu.Draw();
      ++stats.drawCalls;
    }
  }
  glFrontFace(GL_CW);
}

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
  // Whole systems are ordered by the distance of their origin; particles inside a system keep the
  // order they are stored in.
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
    // The atlas is one row of sprites, so sprite 2 of 5 spans u from 0.4 to 0.6.
    float u0 = static_cast<float>(sprite) / kParticleSprites,
          u1 = static_cast<float>(sprite + 1) / kParticleSprites;
    // A new run starts when the blending changes, so neighbours in the sorted order share a draw:
    // additive, additive, normal makes two runs. Merging runs further would break the far-to-near
    // order.
    if (runs.empty() || runs.back().additive != ps.additive)
      runs.push_back({ps.additive, idx.size(), 0});
    for (const ParticleSystem::Particle& p : ps.Particles()) {
      Color c = ps.ColorOf(p);
      float half = ps.SizeOf(p) * 0.5f;
      float a = p.spin * p.age;
      // The camera's right and up axes are turned by the particle's angle and scaled to half its
      // size, so the quad faces the camera while it spins.
      glm::vec3 r = (right * math::Cos(a) + up * math::Sin(a)) * half;
      glm::vec3 u = (up * math::Cos(a) - right * math::Sin(a)) * half;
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
      // Additive light keeps what is behind it at full strength, so overlapping particles
      // brighten.
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    particleGpu_.DrawRange(run.first, run.count);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(run.count / 3);
  }
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace wob::gles
