/*
 * Runs the game in an SDL window. Start builds the parts in the order they depend on each other
 * and loads the first scene last; each Frame then handles events, advances the engine, renders,
 * draws the panel and swaps. Touches go from SDL events to the pointer, through the recorder when
 * there is one, and by way of ScreenInput to the engine. Both functions report the exit status
 * through their pointer argument.
 */
#include "app/PlaySession.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "app/DeveloperPanel.h"
#include "app/Game.h"
#include "app/InputRecorder.h"
#include "backends/gles/Png.h"
#include "backends/gles/Renderer.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlPointer.h"
#include "game/stage/SoundToggle.h"
#include "platform/Engine.h"
#include "platform/audio/AudioOutput.h"
#include "platform/sdk/AdScreen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenInput.h"

namespace wob {
namespace {

// SDL returns the folder with a trailing separator, so the file name is simply appended. When SDL
// has no folder the store lies in the working directory.
std::string DefaultStore() {
  char* dir = SDL_GetPrefPath("Wobbalon", "Wobbalon");
  std::string path = dir ? std::string(dir) + "progress.db" : "progress.db";
  SDL_free(dir);
  return path;
}

// A shared pointer that does not own: services hold objects that the session owns.
template <class T>
std::shared_ptr<T> Borrow(T& t) {
  return std::shared_ptr<T>(&t, [](T*) {});
}

}  // namespace

// A window with a GLES 3.0 context, multisampled when the driver allows; SDL goes with it.
struct PlaySession::Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // The context goes before its window, and SDL itself last. Start creates this object right after
  // SDL_Init, so its later early returns shut SDL down too.
  ~Window() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  bool Open(int w, int h, bool multisample, std::string* error) {
    // Tries 4 samples first, then none. Without multisample both tries ask for 0.
    for (int samples : {multisample ? 4 : 0, 0}) {
      // The attributes count only for windows created after them, so they are set anew before each
      // try.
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
      // The sample count is fixed when a window is made, so the next try needs a new window.
      // Clearing the pointer keeps the destructor from destroying this one twice.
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

PlaySession::PlaySession(const PlayOptions& options) : options_(options) {}

PlaySession::~PlaySession() {
  // The engine's components release their voices before the mixer goes.
  if (game_) game_->engine().SetInputSource(nullptr);
  // Done here and not left to the members' own order, in which screen_, declared after game_,
  // would be gone before the game. The renderer follows while window_, declared first and so
  // destroyed last, still holds the GL context.
  game_.reset();
}

std::unique_ptr<PlaySession> PlaySession::Start(const PlayOptions& options, int* status) {
  // EGL on X11 too, as on a phone: one GL path, and it mixes with our offscreen EGL context.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "play: no display (" << SDL_GetError() << ")\n";
    *status = 3;
    return nullptr;
  }
  std::unique_ptr<PlaySession> s(new PlaySession(options));
  s->window_ = std::make_unique<Window>();
  std::string error;
  // A multisampled window cannot be read back; a run that saves its last frame goes without.
  const bool multisample = options.multisample && options.screenshot.empty();
  if (!s->window_->Open(options.width, options.height, multisample, &error)) {
    std::cerr << "play: cannot open an OpenGL ES 3.0 window: " << error << "\n";
    *status = 3;
    return nullptr;
  }
  s->audio_ = std::make_unique<SdlAudio>();
  s->pointer_ = std::make_unique<SdlPointer>();

  GameOptions go;
  go.dataDir = options.data;
  go.storePath = options.store.empty() ? DefaultStore() : options.store;
  // A recorded run starts as `sim` does: its seed, and ads that close themselves.
  go.seed =
      options.seed ? options.seed
      : options.record
          ? 1
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  go.simulated = options.record;
  // Kept so that a caller can read back a seed that came from the clock.
  s->seed_ = go.seed;
  try {
    s->game_ = std::make_unique<Game>(go);
  } catch (const std::exception& e) {
    std::cerr << "play: " << e.what() << "\n";
    *status = 1;
    return nullptr;
  }
  Engine& engine = s->game_->engine();

  // Sound is optional: on failure the run goes on and no audio service is set. The saved mute
  // state is applied before the engine gets the output.
  if (s->audio_->Open(&error)) {
    s->audio_->SetMuted(SoundToggle::Muted(engine));
    engine.SetService<AudioOutput>(Borrow<AudioOutput>(*s->audio_));
  } else {
    std::cerr << "play: no sound (" << error << ")\n";
  }

  // The recorder, when there is one, sits between the pointer and ScreenInput, so it sees the
  // finger before the engine does.
  InputSource* finger = s->pointer_.get();
  if (options.record) {
    s->recorder_ = std::make_unique<InputRecorder>(engine, *s->pointer_);
    finger = s->recorder_.get();
  }
  s->screen_ = std::make_unique<ScreenInput>(engine, *finger);
  engine.SetInputSource(s->screen_.get());
  engine.SetService<ScreenInput>(Borrow(*s->screen_));

  // Needs the GL context that Open has made current.
  s->renderer_ = std::make_unique<gles::Renderer>(options.data);
  if (!s->renderer_->Init(&error)) {
    std::cerr << "play: renderer: " << error << "\n";
    *status = 1;
    return nullptr;
  }
  s->inspector_ = std::make_unique<DeveloperPanel>(s->window_->window, s->window_->context);
  if (options.inspector) s->inspector_->Toggle();

  // Set before the scene loads, so that the trace and the log cover the load as well.
  engine.GetTrace().SetOutput(options.trace);
  engine.SetLogToStderr(options.log);
  try {
    engine.LoadSceneNow(s->game_->StartScene());
  } catch (const std::exception& e) {
    std::cerr << "play: " << e.what() << "\n";
    *status = 1;
    return nullptr;
  }
  // Taken after the load, so the time spent loading does not count in the first frame's dt.
  s->last_ = std::chrono::steady_clock::now();
  return s;
}

// A quit request does not cut the frame short: the game still advances and is shown once more,
// then the result is false. An exception from the engine ends the run at once with status 1.
bool PlaySession::Frame(int* status) {
  using Clock = std::chrono::steady_clock;
  Engine& engine = game_->engine();
  SDL_Window* win = window_->window;
  int winW = 0, winH = 0, pxW = 0, pxH = 0;
  SDL_GetWindowSize(win, &winW, &winH);
  SDL_GL_GetDrawableSize(win, &pxW, &pxH);
  // The pointer and the canvas work from the window's size in points, the renderer from its size
  // in pixels; the two differ on high-density screens.
  pointer_->SetWindowSize(winW, winH);
  const Vec2 canvas = Canvas::SizeFor(static_cast<float>(winW), static_cast<float>(winH));
  // A recording's finger is a script's, on the reference canvas as in `sim`.
  if (recorder_) {
    recorder_->SetCanvasSize(canvas);
  } else {
    screen_->SetCanvasSize(canvas);
  }
  bool running = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) running = false;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) running = false;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
      inspector_->Toggle();
      // Drops a press that began before the panel changed, so it does not stay held.
      pointer_->Cancel();
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
      pointer_->Cancel();
    // What the panel takes reaches neither the mute key nor the pointer. Quit, Escape, F1 and the
    // loss of focus are dealt with above, so they work while the panel is open.
    if (inspector_->Handle(e)) continue;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_m && !e.key.repeat)
      SoundToggle::SetMuted(engine, !SoundToggle::Muted(engine));
    pointer_->Handle(e);
  }
  auto now = Clock::now();
  // A stall (a dragged window, a debugger, a hidden tab) must not become a leap of game time.
  float dt = std::min(std::chrono::duration<float>(now - last_).count(), 0.1f);
  // Stored from the real clock even when dt is cut: after a 250 ms stall the game advances 0.1 s
  // and the rest is dropped, not caught up later.
  last_ = now;
  if (options_.frames > 0 || recorder_) dt = 1.0f / 60;  // counted runs are repeatable

  // Taken before the engine runs, so that the difference afterwards is the number of steps this
  // frame made.
  int stepsBefore = engine.GetTime().StepCount();
  auto t0 = Clock::now();
  try {
    // A phone pauses the game under a full-screen ad; only the ad and its clock go on. A
    // recorded run does not, as `sim` does not: its steps stay the script's.
    AdScreen* ads = engine.Service<AdScreen>();
    if (ads && ads->State().showing && !recorder_) {
      engine.RunHeldFrame(dt);
    } else {
      engine.RunFrame(dt);
    }
  } catch (const std::exception& ex) {
    std::cerr << "play: " << ex.what() << "\n";
    *status = 1;
    return false;
  }
  auto t1 = Clock::now();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  renderer_->Render(engine, pxW, pxH);
  auto t2 = Clock::now();
  inspector_->Record(dt * 1000, std::chrono::duration<float, std::milli>(t1 - t0).count(),
                     std::chrono::duration<float, std::milli>(t2 - t1).count(),
                     engine.GetTime().StepCount() - stepsBefore);
  inspector_->Draw(engine, renderer_->Stats());
  ++frame_;
  // The picture is read before the swap, because the back buffer's content is undefined after it.
  // The count has already gone up, so with 3 frames the third call saves. An open panel is in the
  // picture, as it is drawn first.
  if (options_.frames > 0 && frame_ >= options_.frames) {
    running = false;
    if (!options_.screenshot.empty() && !SaveScreenshot(pxW, pxH)) {
      std::cerr << "play: cannot write " << options_.screenshot << "\n";
      *status = 1;
      return false;
    }
  }
  SDL_GL_SwapWindow(win);
  *status = 0;
  return running;
}

bool PlaySession::SaveScreenshot(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Rows come without padding, as the buffer of width * height * 4 bytes expects.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<uint8_t> top(rgba.size());
  size_t stride = static_cast<size_t>(width) * 4;
  // GL gives the bottom row first and a PNG starts at the top, so rows are copied in reverse: at
  // height 960, row 0 comes from row 959.
  for (int y = 0; y < height; ++y) {
    std::copy_n(
        rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(height - 1 - y)),
        stride, top.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(y)));
  }
  return gles::WritePng(options_.screenshot, width, height, top);
}

}  // namespace wob
