#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/Play.h"

namespace wob {

class Game;
class DeveloperPanel;
class InputRecorder;
class ScreenInput;
class SdlAudio;
class SdlPointer;
namespace gles {
class Renderer;
}

// One `play` run: the window, the game and its front end. The caller owns the loop (a plain
// loop on the desktop, the browser's frames on the web) and calls Frame() once per frame.
class PlaySession {
 public:
  // Null with the exit status in `status` when the window or the game cannot start
  // (3: no display).
  static std::unique_ptr<PlaySession> Start(const PlayOptions& options, int* status);
  ~PlaySession();
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  // Events, one frame of the game, render. False when the run is over; `status` says how.
  bool Frame(int* status);
  Game& game() { return *game_; }
  // The finger's recording with `record`; null otherwise.
  InputRecorder* recorder() { return recorder_.get(); }
  uint64_t seed() const { return seed_; }

 private:
  struct Window;
  explicit PlaySession(const PlayOptions& options);
  bool SaveScreenshot(int width, int height);

  PlayOptions options_;
  std::unique_ptr<Window> window_;
  // Before the game: the engine's components still call them while it is torn down.
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SdlPointer> pointer_;
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<ScreenInput> screen_;
  std::unique_ptr<gles::Renderer> renderer_;
  std::unique_ptr<DeveloperPanel> inspector_;
  std::chrono::steady_clock::time_point last_;
  int frame_ = 0;
  uint64_t seed_ = 0;
};

}  // namespace wob
