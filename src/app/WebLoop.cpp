#ifdef __EMSCRIPTEN__

#include "app/WebLoop.h"

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/PlaySession.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {
namespace {

PlaySession* running = nullptr;
bool shown = false;
constexpr const char* kRecordFolder = "/record";

// The page's side (web/pre.js and index.html).
EM_JS(int, TraceWanted, (), { return Module.wobTrace ? 1 : 0; });
EM_JS(int, LogWanted, (), { return Module.wobLog ? 1 : 0; });
EM_JS(int, RecordWanted, (), { return Module.wobRecord ? 1 : 0; });
EM_JS(int, Paused, (), { return Module.wobPaused() ? 1 : 0; });
EM_JS(void, Shown, (), { Module.wobShown(); });
EM_JS(void, SaveProgress, (const char* entries),
      { Module.wobProgress.save(UTF8ToString(entries)); });
// The page's synchronous copy of the progress when it is newer than the saved store; null
// otherwise. The caller frees it.
EM_JS(char*, NewerProgressCopy, (), {
  var text = Module.wobProgress.newerCopy();
  if (!text) return 0;
  var size = lengthBytesUTF8(text) + 1;
  var p = _malloc(size);
  stringToUTF8(text, p, size);
  return p;
});
EM_JS(void, Ended, (int status), {
  if (Module.wobEnded) Module.wobEnded(status);
});

// Every key of the store as one JSON object: ints as numbers, strings as strings. Empty when
// a key or string is not UTF-8, which JSON cannot carry exactly: then only IndexedDB keeps it.
std::string ProgressJson(const Store& store) {
  nlohmann::json keys = nlohmann::json::object();
  for (const StoreEntry& e : store.All()) {
    if (e.isString) {
      keys[e.key] = e.stringValue;
    } else {
      keys[e.key] = e.intValue;
    }
  }
  try {
    return keys.dump();
  } catch (const nlohmann::json::exception& e) {
    std::cerr << "progress: no copy in localStorage: " << e.what() << '\n';
    return {};
  }
}

// The page keeps a copy of every commit in localStorage, written before the commit returns;
// the store's IndexedDB copy can lag behind it when the page goes away. When the page's copy
// is the newer one its keys go into the store before the game opens it. The store has no
// deletes, so the newer copy's keys are the whole of the newer progress.
void RestoreNewerCopy(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> text(NewerProgressCopy(), &std::free);
  if (!text) return;
  nlohmann::json keys = nlohmann::json::parse(text.get(), nullptr, false);
  if (!keys.is_object()) {
    std::cerr << "progress: the page's copy is unreadable; the saved store stays\n";
    return;
  }
  try {
    std::unique_ptr<Store> store = Store::Open(path);
    store->Atomically([&] {
      for (const auto& [key, value] : keys.items()) {
        if (value.is_string()) store->SetString(key, value.get<std::string>());
        if (value.is_number_integer()) store->SetInt(key, value.get<int>());
      }
    });
  } catch (const StoreError& e) {
    std::cerr << "progress: cannot take the page's copy: " << e.what() << '\n';
  }
}

void Saved() {
  SaveProgress(ProgressJson(running->game().store()).c_str());
}

void OneFrame(void*) {
  // A hidden page (or one asking to be turned upright) runs no steps and draws nothing.
  if (Paused()) return;
  int status = 0;
  if (running->Frame(&status)) {
    if (!shown) Shown();
    shown = true;
    return;
  }
  emscripten_cancel_main_loop();
  delete running;
  running = nullptr;
  Ended(status);
}

}  // namespace

int RunWebPlay(PlayOptions options) {
  // The page's console carries the trace and the game's log only when asked (`?trace`, `?log`).
  if (TraceWanted()) options.trace = &std::cout;
  options.log = LogWanted() != 0;
  // Phones draw at two or three pixels a point, where multisampling costs more than it
  // shows; a software renderer cannot afford it at all.
  options.multisample = false;
  options.record = RecordWanted() != 0;
  if (options.record) {
    // A recorded run starts afresh, as `sim` does, in memory: the player's progress stays as
    // it is.
    std::error_code ec;
    std::filesystem::create_directories(kRecordFolder, ec);
    options.store = std::string(kRecordFolder) + "/progress.db";
  } else {
    RestoreNewerCopy(options.store);
  }
  int status = 0;
  running = PlaySession::Start(options, &status).release();
  if (!running) {
    Ended(status);
    return status;
  }
  if (!options.record) {
    running->game().store().SetCommitHook(Saved);
    Saved();  // what the first scene's start wrote, and the restored copy
  }
  emscripten_set_main_loop_arg(OneFrame, nullptr, 0, 0);
  return 0;
}

}  // namespace wob

// Runs one `tap`, `call` or `inspect` line of the input script in the running game, as the
// simulator would (the page's tests and the console use it). 0 when it ran.
extern "C" EMSCRIPTEN_KEEPALIVE int wob_command(const char* line) {
  if (!wob::running) return 1;
  try {
    // A recorded run takes it at its next step, in the recording, where a replay runs it.
    if (wob::InputRecorder* recorder = wob::running->recorder()) {
      recorder->Queue(line);
      return 0;
    }
    for (const wob::ScriptCommand& c : wob::ParseInputScript(std::string("0 ") + line, "page")) {
      wob::RunCommand(wob::running->game().engine(), c);
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}

// The recorded run so far as an input script (`?record`), for `sim --input`; empty when the
// page does not record. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* wob_recording() {
  static std::string text;
  text.clear();
  if (wob::running && wob::running->recorder()) {
    text = wob::running->recorder()->Recording(wob::running->game().engine().GetTime().StepCount(),
                                               wob::running->seed());
  }
  return text.c_str();
}

#endif
