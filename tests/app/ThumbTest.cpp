#include "app/Thumb.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace wob {
namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

float AngleOf(const ThumbIntent& t) {
  return std::atan2(t.h, t.v) * kDegrees;
}

// What a thumb does when what is meant changes once: it answers no sooner than the shortest
// reaction and no later than the longest one (plus the settling a moved stick needs), and it
// lands near the new aim, not on it exactly every time.
TEST(ThumbTest, AnswersAChangeOnlyAReactionTimeLater) {
  struct Case {
    const char* what;
    ThumbIntent before, after;
  };
  const Case cases[] = {
      {"press", {false, 0, 0}, {true, 0, 1}},
      {"lift", {true, 0, 1}, {false, 0, 0}},
      {"turn the stick from ahead to the right", {true, 0, 1}, {true, 1, 0}},
  };
  const ThumbFeel feel;
  const int earliest = static_cast<int>(std::lround(feel.reactionMin * 60));
  const int latest = static_cast<int>(std::lround((feel.reactionMax + feel.settleMax) * 60));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int exact = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      Thumb thumb(seed, feel);
      for (int f = 0; f < 120; ++f) thumb.Frame(c.before);
      auto answered = [&](const ThumbIntent& t) {
        if (t.down != c.after.down) return false;
        return !t.down || std::abs(AngleOf(t) - AngleOf(c.after)) <= 3 * feel.aimNoise;
      };
      int at = -1;
      for (int f = 0; f < 120 && at < 0; ++f) {
        if (answered(thumb.Frame(c.after))) at = f;
      }
      EXPECT_GE(at, earliest) << "seed " << seed;
      EXPECT_LE(at, latest) << "seed " << seed;
      if (thumb.Now().down && AngleOf(thumb.Now()) == AngleOf(c.after)) ++exact;
    }
    EXPECT_LT(exact, 3) << "aims land a little off";
  }
}

// A thumb keeps a press or a lift for a while, and does not follow every small change of aim:
// fed a wish that flips every frame it moves far less often than that.
TEST(ThumbTest, HoldsAndSettlesInsteadOfFollowingEveryFrame) {
  Thumb thumb(7);
  int presses = 0, moves = 0;
  ThumbIntent last;
  for (int f = 0; f < 600; ++f) {
    bool odd = (f / 3) % 2 == 1;
    ThumbIntent meant{f < 300 || odd, odd ? 0.3f : -0.3f, 1};
    ThumbIntent t = thumb.Frame(meant);
    if (t.down && !last.down) ++presses;
    if (t.down && last.down && (t.h != last.h || t.v != last.v)) ++moves;
    last = t;
  }
  // A flip every three frames would be fifty presses in the last five seconds and a move
  // every third frame; a press and a lift last 30 frames at least, a move settles for 12.
  EXPECT_GE(presses, 1);
  EXPECT_LE(presses, 1 + 300 / 30);
  EXPECT_LE(moves, 600 / 12);
}

// The same seed, the same thumb; another seed, another one.
TEST(ThumbTest, IsSeeded) {
  auto run = [](uint64_t seed) {
    Thumb thumb(seed);
    std::vector<float> out;
    for (int f = 0; f < 400; ++f) {
      ThumbIntent t = thumb.Frame({f > 20, std::sin(f * 0.05f), std::cos(f * 0.05f)});
      out.push_back(t.down ? t.h * 10 + t.v : -9);
    }
    return out;
  };
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3), run(4));
}

}  // namespace
}  // namespace wob
