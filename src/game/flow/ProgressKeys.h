#pragma once

namespace wob {

class Engine;

// The store may hold values the game never writes (a hand edit, another build, a bug). Each
// key with a range the game relies on is brought to its nearest sound value, written back and
// logged ("PROGRESS: DLevel -3 out of range, now 1"), so no reader finds no stage, no figure
// or a counter about to overflow.
void MakeProgressSound(Engine& engine);

// The highest skin number there is.
constexpr int kLastSkin = 9;

// a + b, held at the integer limits: a counter at its top stays there instead of overflowing.
int AddCapped(int a, int b);

}  // namespace wob
