#pragma once

#include <cstdint>
#include <deque>

#include "platform/Random.h"

namespace wob {

// What a player means to do with the finger at one moment.
struct ThumbIntent {
  bool down = false;
  float h = 0, v = 0;  // stick axes while down, each in -1..1
};

// How a thumb moves.
struct ThumbFeel {
  float reactionMin = 0.15f, reactionMax = 0.3f;  // seconds late
  float holdMin = 0.35f;                          // shortest press, seconds
  float liftMin = 0.15f;                          // shortest lift, seconds
  float settleMin = 0.2f, settleMax = 0.45f;      // seconds between two moves of the stick
  float slack = 8;                                // degrees off before the stick moves
  float aimNoise = 6;                             // degrees, spread of where an aim lands
  float reachNoise = 0.15f;                       // share of the stick's range lost at most
};

// A person's thumb on the screen. It acts on what was meant a reaction time ago, keeps a press
// or a lift going for a while once begun, moves the stick only when its aim is off by more than
// a little and it has settled since the last move, and lands each aim a little off. Bots feed
// it what they mean each frame and play what comes out.
class Thumb {
 public:
  explicit Thumb(uint64_t seed, ThumbFeel feel = {}, float frameSeconds = 1.0f / 60);

  // One frame: what the player means now in, what the finger does this frame out.
  ThumbIntent Frame(const ThumbIntent& meant);
  const ThumbIntent& Now() const { return now_; }
  // Frames the thumb is behind what is meant, until its next move.
  int Delay() const { return delay_; }

 private:
  int Frames(float seconds) const;
  int DrawFrames(float minSeconds, float maxSeconds);
  // Degrees between the stick's aim and `meant`'s; 180 when one of them is at rest.
  float AimError(const ThumbIntent& meant) const;
  void Aim(const ThumbIntent& meant);
  float Spread();  // about normal, spread 1

  Random random_;
  ThumbFeel feel_;
  float frame_;
  std::deque<ThumbIntent> meant_;  // newest last
  ThumbIntent now_;
  int delay_ = 0;
  int settle_ = 0;
  int sinceChange_ = 1 << 20;  // frames since the last press or lift
  int sinceAim_ = 1 << 20;     // frames since the stick last moved
};

}  // namespace wob
