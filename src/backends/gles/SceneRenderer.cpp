#include "backends/gles/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/type_ptr.hpp>
#include <iostream>

#include "backends/gles/CameraView.h"
#include "backends/gles/SceneGeometry.h"
#include "backends/gles/Shaders.h"
#include "backends/gles/ShadowBox.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace wob::gles {
namespace {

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

}  // namespace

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
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  ShadowCompare([](GLenum name, GLint v) { glTexParameteri(GL_TEXTURE_2D, name, v); }, GL_LINEAR);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The shadow map read a texel at a time, for the lit shader's quick probes.
  glGenSamplers(1, &shadowProbe_);
  ShadowCompare([this](GLenum name, GLint v) { glSamplerParameteri(shadowProbe_, name, v); },
                GL_NEAREST);

  particleAtlas_ = TextureCache::Upload(ParticleAtlas(64), false);
  glGenVertexArrays(1, &emptyVao_);
}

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
  l.transparent = m->transparent || m->shader == "bubble" || m->color.a < 0.999f;
  return l;
}

std::string SceneRenderer::KeyOf(const Look& l, bool cast, bool receive) {
  return l.shader + "|" + l.texture + "|" + std::to_string(static_cast<int>(l.gloss * 100)) +
         (cast ? "|c" : "|-") + (receive ? "r" : "-");
}

GpuMesh& SceneRenderer::MeshOnGpu(const MeshPtr& mesh) {
  CachedMesh& c = meshes_[mesh.get()];
  if (c.owner.lock() != mesh || c.version != mesh->version || c.gpu.Empty()) {
    std::vector<Vertex> v;
    std::vector<uint32_t> i;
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
  glUniform1f(p.Uniform("u_shadowStrength"), shadows_ ? shadowStrength_ : 0.0f);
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
  glBindSampler(2, shadowProbe_);
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::SetUpLight(Engine& engine) {
  Light* light = Light::Main(engine);
  travel_ = light ? G(light->transform().Forward()) : glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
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
  if (!cam) {
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  camPos_ = f.cv.eye;
  f.settings = &RenderSettings::ActiveOrDefaults(engine);
  f.dt = engine.GetTime().FrameDelta();
  if (GameObject* focus = cam->focus.get()) {
    f.sight =
        SightLine(camPos_, G(focus->transform().Position()), glm::vec3(f.cv.world[0]),
                  glm::vec3(f.cv.world[1]), std::max(f.settings->sightRadius, 0.0f),
                  std::max(f.settings->sightMargin, 0.0f), std::max(f.settings->sightLens, 0.0f));
    f.figure = cam->figure.get();
  }
  SetUpLight(engine);
  f.lightVP =
      ShadowBox(f.cv, travel_, std::max(f.settings->shadowDistance, 1.0f), f.settings->shadowReach);

  Collect(engine, f, stats);
  RebuildBatches(stats);
  if (shadows_) ShadowPass(f.lightVP, stats);

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
  Color bg = cam->backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  OpaquePass(f, stats);
  // Sky behind everything, only where nothing was drawn.
  if (cam->clearToSky) SkyPass(engine, f, stats);
  TransparentPass(f, stats);
  DrawParticles(engine, f, stats);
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

}  // namespace wob::gles
