#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace wob {

struct PlayOptions {
  std::string store;  // empty: progress.db in SDL's preference folder
  std::string data = WOB_DATA_DIR;
  int width = 540, height = 960;  // window size in screen points
  uint64_t seed = 0;              // 0: from the clock
  int frames = 0;                 // quit after this many frames; 0 plays until closed
  std::string screenshot;         // with frames: the last frame as a PNG
  bool inspector = false;         // start with the inspector open
  std::ostream* trace = nullptr;  // the trace from the first scene on; none when null
  bool multisample = true;        // when the driver allows and no screenshot is asked for
  bool log = true;                // the game's debug log on stderr
  // The run as `sim` runs it, recorded as an input script: fixed frames of 1/60 s, no game
  // held under an ad (the ads close themselves), seed 1 unless given, the finger through an
  // InputRecorder onto the reference canvas. The caller gives it a fresh store.
  bool record = false;
};

// Parses "WxH" into width and height; false when malformed or out of 100..8192.
bool ParseWindowSize(const std::string& text, int* width, int* height);

// `wobbalon play`: the game in a window. Returns the exit status; 3 when there is no display.
int RunPlay(const PlayOptions& options);

}  // namespace wob
