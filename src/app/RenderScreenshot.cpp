#include "app/RenderScreenshot.h"

#include <iostream>
#include <memory>

#include "app/Screenshot.h"
#include "backends/gles/Offscreen.h"
#include "backends/gles/Png.h"
#include "backends/gles/Renderer.h"
#include "platform/Engine.h"
#include "platform/SceneLoader.h"

namespace wob {
namespace {

struct OffscreenState {
  gles::Offscreen offscreen;
  std::unique_ptr<gles::Renderer> renderer;
  std::string dataDir;
  std::string failure;  // set once EGL has refused: it will not change its mind
};

// Kept for the life of the process and never torn down: EGL may already be unloading when
// static destructors run.
OffscreenState* State(int width, int height, std::string* error) {
  static OffscreenState* state = nullptr;
  static std::string failure;
  if (!failure.empty()) {
    if (error) *error = failure;
    return nullptr;
  }
  if (state && (state->offscreen.Width() != width || state->offscreen.Height() != height)) {
    // The renderer's GL objects go with the context they were made in.
    state->offscreen.MakeCurrent();
    state->renderer.reset();
    delete state;
    state = nullptr;
  }
  if (!state) {
    auto s = std::make_unique<OffscreenState>();
    std::string why;
    if (!s->offscreen.Create(width, height, &why)) {
      failure = why;
      if (error) *error = why;
      return nullptr;
    }
    state = s.release();
  }
  return state;
}

const bool installed = [] {
  InstalledScreenshotRenderer() = [](Engine& engine, const std::string& png, std::string* error) {
    return RenderScreenshot(engine, png, error);
  };
  return true;
}();

}  // namespace

bool RenderFrame(Engine& engine, int width, int height, std::vector<uint8_t>* rgba,
                 std::string* error, gles::RenderStats* stats) {
  OffscreenState* s = State(width, height, error);
  if (!s) return false;
  if (!s->offscreen.MakeCurrent()) {
    if (error) *error = "the offscreen context cannot be made current";
    return false;
  }
  // Let go of the context whatever happens: a window may want this thread next.
  struct Release {
    gles::Offscreen& o;
    ~Release() { o.Release(); }
  } release{s->offscreen};
  const std::string& dataDir = engine.Loader().DataDir();
  if (!s->renderer || s->dataDir != dataDir) {
    s->renderer = std::make_unique<gles::Renderer>(dataDir);
    s->dataDir = dataDir;
    if (!s->renderer->Init(error)) {
      s->renderer.reset();
      return false;
    }
  }
  s->offscreen.Bind();
  s->renderer->Render(engine, width, height);
  if (stats) *stats = s->renderer->Stats();
  if (rgba) *rgba = s->offscreen.Read();
  return true;
}

bool RenderScreenshot(Engine& engine, const std::string& png, std::string* error) {
  const int w = 540, h = 960;
  std::vector<uint8_t> rgba;
  if (!RenderFrame(engine, w, h, &rgba, error)) return false;
  if (!gles::WritePng(png, w, h, rgba)) {
    if (error) *error = "cannot write " + png;
    return false;
  }
  return true;
}

bool RenderScreenshot(Engine& engine, const std::string& png) {
  std::string error;
  bool ok = RenderScreenshot(engine, png, &error);
  if (!ok) std::cerr << "screenshot: " << error << "\n";
  return ok;
}

}  // namespace wob
