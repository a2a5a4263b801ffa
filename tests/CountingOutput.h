#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace wob::test {

// A sound device that only notes which clips were started, in order.
class CountingOutput : public AudioOutput {
 public:
  std::vector<std::string> started;
  Voice Start(std::shared_ptr<const AudioClip> clip, float, bool) override {
    started.push_back(clip->name);
    return started.size();
  }
  void Stop(Voice) override {}
  int Count(const std::string& clip) const {
    return static_cast<int>(std::count(started.begin(), started.end(), clip));
  }
};

}  // namespace wob::test
