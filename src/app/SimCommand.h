#pragma once

#include <cstdint>
#include <string>

namespace wob {

struct SimOptions {
  std::string store;  // empty: a fresh temporary store
  std::string data = WOB_DATA_DIR;
  uint64_t seed = 1;
  int steps = 3000;
  std::string input;
  bool autoplay = false;  // the same as bot "expert"
  std::string bot;        // empty: no bot; "expert" or "person"
  std::string trace;      // empty: none; "-": standard output
  std::string ads = "fill";
  bool offline = false;
  std::string scene;  // empty: the play scene
  std::string screenshot;
  int at = 0;
};

// The headless run: a fixed frame of 1/60 s until `steps` physics steps have run.
int RunSim(const SimOptions& options);

}  // namespace wob
