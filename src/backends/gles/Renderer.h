#pragma once

#include <memory>
#include <string>

#include "backends/gles/Font.h"
#include "backends/gles/SceneRenderer.h"
#include "backends/gles/TextureCache.h"
#include "backends/gles/UiRenderer.h"

namespace wob {
class Engine;
}

namespace wob::gles {

// Draws a whole frame of an engine into the current GL framebuffer: the scene from its
// active camera, then the screen overlay and the fader. Needs a current GLES 3 context.
class Renderer {
 public:
  explicit Renderer(const std::string& dataDir);
  // Compiles shaders and bakes the font; false with a message when the context cannot.
  bool Init(std::string* error);
  void Render(Engine& engine, int width, int height);
  const RenderStats& Stats() const { return stats_; }

 private:
  TextureCache textures_;
  Font font_;
  SceneRenderer scene_;
  UiRenderer ui_;
  RenderStats stats_;
};

}  // namespace wob::gles
