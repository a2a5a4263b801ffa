#include "app/Play.h"

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "app/Game.h"
#include "app/PlaySession.h"
#include "app/WebLoop.h"
#include "platform/Engine.h"

namespace wob {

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
#ifdef __EMSCRIPTEN__
  // The browser paces the frames; this returns at once and the page keeps running.
  return RunWebPlay(options);
#else
  int status = 0;
  std::unique_ptr<PlaySession> session = PlaySession::Start(options, &status);
  if (!session) return status;
  using Clock = std::chrono::steady_clock;
  for (;;) {
    auto start = Clock::now();
    if (!session->Frame(&status)) return status;
    // Without a vertical sync (some drivers, Xvfb) hold the game's frame rate ourselves.
    int fps = std::max(session->game().engine().GetTime().TargetFrameRate(), 1);
    auto budget = std::chrono::duration<double>(1.0 / fps);
    auto spent = Clock::now() - start;
    if (options.frames == 0 && spent < budget) std::this_thread::sleep_for(budget - spent);
  }
#endif
}

}  // namespace wob
