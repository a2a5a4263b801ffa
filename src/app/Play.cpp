#include "app/Play.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <regex>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "backends/gles/Offscreen.h"
#include "backends/gles/Renderer.h"
#include "backends/sdl/DeveloperPanel.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlPointer.h"
#include "game/stage/SoundToggle.h"
#include "platform/Engine.h"
#include "platform/audio/AudioOutput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenInput.h"

namespace wob {
namespace {

std::string DefaultStore() {
  char* dir = SDL_GetPrefPath("Wobbalon", "Wobbalon");
  std::string path = dir ? std::string(dir) + "progress.db" : "progress.db";
  SDL_free(dir);
  return path;
}

// A window with a GLES 3.0 context, multisampled when the driver allows.
struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~Window() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
  }
  bool Open(int w, int h, bool multisample, std::string* error) {
    for (int samples : {multisample ? 4 : 0, 0}) {
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
      SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
      SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
      window =
          SDL_CreateWindow("Wobbalon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                           SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      if (window) context = SDL_GL_CreateContext(window);
      if (context) break;
      if (window) SDL_DestroyWindow(window);
      window = nullptr;
    }
    if (!context) {
      *error = SDL_GetError();
      return false;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(1);
    return true;
  }
};

// A shared pointer that does not own: services hold objects that live on RunPlay's stack.
template <class T>
std::shared_ptr<T> Borrow(T& t) {
  return std::shared_ptr<T>(&t, [](T*) {});
}

}  // namespace

bool ParseWindowSize(const std::string& text, int* width, int* height) {
  std::smatch m;
  static const std::regex pattern(R"((\d{1,5})x(\d{1,5}))");
  if (!std::regex_match(text, m, pattern)) return false;
  int w = std::stoi(m[1]), h = std::stoi(m[2]);
  if (w < 100 || h < 100 || w > 8192 || h > 8192) return false;
  *width = w;
  *height = h;
  return true;
}

int RunPlay(const PlayOptions& options) {
  // EGL on X11 too, as on a phone: one GL path, and it mixes with our offscreen EGL context.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "play: no display (" << SDL_GetError() << ")\n";
    return 3;
  }
  struct Quit {
    ~Quit() { SDL_Quit(); }
  } quitSdl;
  Window win;
  std::string error;
  // A multisampled window cannot be read back; a run that saves its last frame goes without.
  if (!win.Open(options.width, options.height, options.screenshot.empty(), &error)) {
    std::cerr << "play: cannot open an OpenGL ES 3.0 window: " << error << "\n";
    return 3;
  }

  // Declared before the game: the engine's components still call them while it is torn down.
  SdlAudio audio;
  SdlPointer pointer;

  GameOptions go;
  go.dataDir = options.data;
  go.storePath = options.store.empty() ? DefaultStore() : options.store;
  go.seed =
      options.seed
          ? options.seed
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  go.simulated = false;
  std::unique_ptr<Game> game;
  try {
    game = std::make_unique<Game>(go);
  } catch (const std::exception& e) {
    std::cerr << "play: " << e.what() << "\n";
    return 1;
  }
  Engine& engine = game->engine();

  if (audio.Open(&error)) {
    audio.SetMuted(SoundToggle::Muted(engine));
    engine.SetService<AudioOutput>(Borrow<AudioOutput>(audio));
  } else {
    std::cerr << "play: no sound (" << error << ")\n";
  }

  ScreenInput screen(engine, pointer);
  engine.SetInputSource(&screen);
  engine.SetService<ScreenInput>(Borrow(screen));

  gles::Renderer renderer(options.data);
  if (!renderer.Init(&error)) {
    std::cerr << "play: renderer: " << error << "\n";
    return 1;
  }
  DeveloperPanel inspector(win.window, win.context);
  if (options.inspector) inspector.Toggle();

  try {
    engine.LoadSceneNow(game->StartScene());
  } catch (const std::exception& e) {
    std::cerr << "play: " << e.what() << "\n";
    return 1;
  }

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool running = true;
  int frame = 0;
  while (running) {
    int winW = 0, winH = 0, pxW = 0, pxH = 0;
    SDL_GetWindowSize(win.window, &winW, &winH);
    SDL_GL_GetDrawableSize(win.window, &pxW, &pxH);
    pointer.SetWindowSize(winW, winH);
    screen.SetCanvasSize(Canvas::SizeFor(static_cast<float>(winW), static_cast<float>(winH)));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) running = false;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
        inspector.Toggle();
        pointer.Cancel();
      }
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        pointer.Cancel();
      if (inspector.Handle(e)) continue;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_m && !e.key.repeat)
        SoundToggle::SetMuted(engine, !SoundToggle::Muted(engine));
      pointer.Handle(e);
    }
    auto now = Clock::now();
    // A stall (a dragged window, a debugger) must not become a leap of game time.
    float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
    last = now;
    if (options.frames > 0) dt = 1.0f / 60;  // counted runs are repeatable

    int stepsBefore = engine.GetTime().StepCount();
    auto t0 = Clock::now();
    try {
      engine.RunFrame(dt);
    } catch (const std::exception& ex) {
      std::cerr << "play: " << ex.what() << "\n";
      return 1;
    }
    auto t1 = Clock::now();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer.Render(engine, pxW, pxH);
    auto t2 = Clock::now();
    inspector.Record(dt * 1000, std::chrono::duration<float, std::milli>(t1 - t0).count(),
                     std::chrono::duration<float, std::milli>(t2 - t1).count(),
                     engine.GetTime().StepCount() - stepsBefore);
    inspector.Draw(engine, renderer.Stats());
    ++frame;
    if (options.frames > 0 && frame >= options.frames) {
      running = false;
      if (!options.screenshot.empty()) {
        std::vector<uint8_t> rgba(static_cast<size_t>(pxW) * static_cast<size_t>(pxH) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, pxW, pxH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint8_t> top(rgba.size());
        size_t stride = static_cast<size_t>(pxW) * 4;
        for (int y = 0; y < pxH; ++y) {
          std::copy_n(
              rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(pxH - 1 - y)),
              stride, top.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(y)));
        }
        if (!gles::WritePng(options.screenshot, pxW, pxH, top)) {
          std::cerr << "play: cannot write " << options.screenshot << "\n";
          return 1;
        }
      }
    }
    SDL_GL_SwapWindow(win.window);
    // Without a vertical sync (some drivers, Xvfb) hold the game's frame rate ourselves.
    int fps = std::max(engine.GetTime().TargetFrameRate(), 1);
    auto budget = std::chrono::duration<double>(1.0 / fps);
    auto spent = Clock::now() - now;
    if (options.frames == 0 && spent < budget) std::this_thread::sleep_for(budget - spent);
  }
  // The engine's components release their voices before the mixer goes.
  engine.SetInputSource(nullptr);
  game.reset();
  return 0;
}

}  // namespace wob
