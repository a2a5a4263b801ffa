/*
 * Sets up and runs the scene pass and the overlay pass over one texture cache and font. Init must
 * succeed before Render; a runtime_error there makes it return false, a missing font does not.
 */
#include "backends/gles/Renderer.h"

#include <iostream>
#include <stdexcept>

namespace wob::gles {

#ifndef WOB_FONT_DIR
#define WOB_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

// Members are built in their declared order, so the cache and font exist before the renderers that
// take them.
Renderer::Renderer(const std::string& dataDir)
    : textures_(dataDir), scene_(textures_), ui_(textures_, font_) {}

bool Renderer::Init(std::string* error) {
  try {
    scene_.Init();
    ui_.Init();
  } catch (const std::runtime_error& e) {
    if (error) *error = e.what();
    return false;
  }
  std::string fontError;
  if (!font_.Load(WOB_FONT_DIR "/DejaVuSans-Bold.ttf", &fontError)) {
    // The game still plays without labels; say so once.
    std::cerr << "renderer: " << fontError
              << " (install fonts-dejavu-core); labels are not drawn\n";
  }
  return true;
}

void Renderer::Render(Engine& engine, int width, int height) {
  stats_ = RenderStats{};
  scene_.Render(engine, width, height, stats_);
  ui_.Render(engine, width, height, stats_);
}

}  // namespace wob::gles
