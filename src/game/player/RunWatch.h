#pragma once

#include "platform/Object.h"

namespace wob {

class Engine;
class RunController;

// Follows the run of the active figure (tagged "Player") from frame to frame and tells when it
// has just started, cleared or failed. A new figure (a scene load, a skin swap) is taken as
// it stands, so carrying a finished run over never counts as news; only a run already under
// way when a new scene's figure is first seen counts as its start.
class RunWatch {
 public:
  struct News {
    bool started = false, cleared = false, failed = false;
  };
  News Poll(Engine& engine);

 private:
  Ref<RunController> run_;
  bool started_ = false, cleared_ = false, failed_ = false;
};

}  // namespace wob
