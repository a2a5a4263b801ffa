#pragma once

#include "game/player/RunWatch.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class Image;

// What the player sees the moment a run fails, while the fade takes the stage away: the
// screen flashes red and a word pops up in the middle. The fail's timing is untouched.
class FailMoment : public Component {
 public:
  Ref<GameObject> pop;  // hidden until the fail, then scaled in
  Ref<Image> flash;     // a full-screen tint, clear until the fail

  void OnStart() override;
  void OnFrame() override;

 private:
  RunWatch watch_;
};

}  // namespace wob
