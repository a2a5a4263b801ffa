#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace wob {

class Engine;

struct SimOptions {
  std::string store;  // empty: a fresh temporary store
  std::string data = WOB_DATA_DIR;
  uint64_t seed = 1;
  int steps = 3000;
  std::string input;
  std::string bot;    // empty: none; "expert" or "person"
  std::string trace;  // empty: none; "-": standard output
  std::string ads = "fill";
  bool offline = false;
  std::string scene;  // empty: the play scene
  std::string screenshot;
  int at = 0;
  // Tools that watch a run: called once the game is up, and after every frame.
  std::function<void(Engine&)> onStart, onFrame;
};

// The headless run: a fixed frame of 1/60 s until `steps` physics steps have run.
int RunSim(const SimOptions& options);

}  // namespace wob
