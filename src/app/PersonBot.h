#pragma once

#include <cstdint>
#include <utility>

#include "app/Bot.h"
#include "app/PersonView.h"
#include "app/Thumb.h"

namespace wob {

// The person-like bot: it plays from what the screen shows, as a player does. It looks at the
// course for a moment, presses, and steers the stick in screen terms towards the middle of the
// ground it sees some metres beyond the figure (or at the gate once it is near), leaning
// against the sideways slide it sees, through a
// thumb that is late, slow to move and a little off. When the view stops moving on it wiggles
// sideways, then lets go and presses again; now and then it lifts anyway. It is the measure
// of what a person meets on a stage, so nothing in it knows a stage.
class PersonBot : public Bot {
 public:
  explicit PersonBot(Engine& engine, uint64_t seed = 1);

  const Thumb& GetThumb() const { return thumb_; }

 private:
  void OnNewLoad() override;
  void Play(Input& input, PlayerController* pc, int nextStep) override;
  ThumbIntent Decide();
  // Where on the screen the player wants the figure to go; false when nothing ahead is seen.
  bool AimPoint(Vec2* at) const;
  int Frames(float minSeconds, float maxSeconds);

  PersonView view_{engine_};
  Thumb thumb_;
  bool looked_ = false;  // the course's way is known for this load
  int lookFrames_ = 0;   // frames left before the first press of a load
  bool holding_ = false;
  int phaseFrames_ = 0;  // frames left in the current hold or lift
  int heldFrames_ = 0;   // frames of the current hold
  // Stuck watch: where the camera was at the last check, frames until the next check.
  Vec3 lastEye_;
  int watchFrames_ = 0;
  int wiggleFrames_ = 0;
  float wiggleSide_ = 1;
  bool wiggled_ = false;  // the last check found it stuck and it wiggled
  std::pair<float, float> axes_{0, 1};
};

}  // namespace wob
