#ifdef __EMSCRIPTEN__

#include "app/WebLoop.h"

#include <emscripten.h>

#include <iostream>

#include "app/Game.h"
#include "app/InputScript.h"
#include "app/PlaySession.h"
#include "platform/Engine.h"

namespace wob {
namespace {

PlaySession* running = nullptr;

// The page's side (web/pre.js and index.html).
EM_JS(int, TraceWanted, (), { return Module.wobTrace ? 1 : 0; });
EM_JS(void, SyncStore, (), { Module.syncStore(); });
EM_JS(void, Ended, (int status), {
  if (Module.wobEnded) Module.wobEnded(status);
});

void OneFrame(void*) {
  int status = 0;
  if (running->Frame(&status)) return;
  emscripten_cancel_main_loop();
  delete running;
  running = nullptr;
  Ended(status);
}

}  // namespace

int RunWebPlay(PlayOptions options) {
  // The page's console carries the trace when the page asks for it (`?trace`).
  if (TraceWanted()) options.trace = &std::cout;
  // Phones draw at two or three pixels a point, where multisampling costs more than it
  // shows; a software renderer cannot afford it at all.
  options.multisample = false;
  int status = 0;
  running = PlaySession::Start(options, &status).release();
  if (!running) {
    Ended(status);
    return status;
  }
  running->game().store().SetCommitHook(SyncStore);
  SyncStore();  // what the first scene's start wrote
  emscripten_set_main_loop_arg(OneFrame, nullptr, 0, 0);
  return 0;
}

}  // namespace wob

// Runs one `tap`, `call` or `inspect` line of the input script in the running game, as the
// simulator would (the page's tests and the console use it). 0 when it ran.
extern "C" EMSCRIPTEN_KEEPALIVE int wob_command(const char* line) {
  if (!wob::running) return 1;
  try {
    for (const wob::ScriptCommand& c : wob::ParseInputScript(std::string("0 ") + line, "page")) {
      wob::RunCommand(wob::running->game().engine(), c);
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}

#endif
