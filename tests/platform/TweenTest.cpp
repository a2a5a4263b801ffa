/*
 * Checks the easing curves, single tweens, sequences and what happens when targets die or
 * callbacks interfere. The tests make tweens through the engine's tween list, step time by hand
 * with Advance or RunFrame, and compare the driven values with figures computed from the curve.
 * Completions are counted or logged, so a callback that fires twice, late or in the wrong order
 * shows up. Tweens read their start value when they begin rather than when they are made, and
 * several tests move the target in between to prove it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Tweens.h"

namespace wob {
namespace {

// ---------------------------------------------------------------- curves

struct EaseCase {
  Ease ease;
  const char* name;
  float at0, at25, at50, at100;
};

// The values follow from the formulas: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and InOutCubic
// there is 4 * 0.25^3 = 0.0625. The back curves leave the 0 to 1 range on purpose, InBack below it
// and OutBack above it.
const EaseCase kEases[] = {
    {Ease::Linear, "Linear", 0, 0.25f, 0.5f, 1},
    {Ease::InQuad, "InQuad", 0, 0.0625f, 0.25f, 1},
    {Ease::OutQuad, "OutQuad", 0, 0.4375f, 0.75f, 1},
    {Ease::InOutQuad, "InOutQuad", 0, 0.125f, 0.5f, 1},
    {Ease::InCubic, "InCubic", 0, 0.015625f, 0.125f, 1},
    {Ease::OutCubic, "OutCubic", 0, 0.578125f, 0.875f, 1},
    {Ease::InOutCubic, "InOutCubic", 0, 0.0625f, 0.5f, 1},
    {Ease::InBack, "InBack", 0, -0.0641366f, -0.0876975f, 1},
    {Ease::OutBack, "OutBack", 0, 0.8174098f, 1.0876975f, 1},
};

TEST(EaseTest, CurvesMatchTheirFormulas) {
  for (const EaseCase& c : kEases) {
    SCOPED_TRACE(c.name);
    // The ends are compared exactly while the middle gets a tolerance, because a tween must land
    // on its end value without rounding.
    EXPECT_EQ(Evaluate(c.ease, 0), c.at0);
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.at25, 1e-6);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.at50, 1e-6);
    EXPECT_EQ(Evaluate(c.ease, 1), c.at100);
    // Outside [0, 1] (and NaN) the curve rests on its ends.
    EXPECT_EQ(Evaluate(c.ease, -0.5f), 0);
    EXPECT_EQ(Evaluate(c.ease, 1.5f), 1);
    EXPECT_EQ(Evaluate(c.ease, std::numeric_limits<float>::quiet_NaN()), 0);
    // No jumps, also where the in-out curves switch halves.
    float prev = Evaluate(c.ease, 0);
    for (int i = 1; i <= 1000; ++i) {
      float v = Evaluate(c.ease, i / 1000.0f);
      // With steps of 0.001 the limit allows a slope of up to 10. The steepest curves here, the
      // back ones, reach about 4.7, so only a real break in a curve fails.
      ASSERT_LT(std::fabs(v - prev), 0.01f) << "at t = " << i / 1000.0f;
      prev = v;
    }
  }
}

TEST(EaseTest, BackCurvesOvershootByTenPercent) {
  float high = 0, low = 0;
  for (int i = 0; i <= 10000; ++i) {
    // The peaks lie between the quarter points of the table, so the whole curve is scanned finely
    // to find them.
    high = std::max(high, Evaluate(Ease::OutBack, i / 10000.0f));
    low = std::min(low, Evaluate(Ease::InBack, i / 10000.0f));
  }
  // The 1.70158 overshoot is the one that peaks at 10 %.
  EXPECT_NEAR(high, 1.1f, 1e-4);
  EXPECT_NEAR(low, -0.1f, 1e-4);
}

// ---------------------------------------------------------------- tweens

// Something fadable owned by its own object, as a screen image would be.
class Panel : public Object, public Fadable {
 public:
  float Alpha() const override { return alpha; }
  void SetAlpha(float a) override {
    alpha = a;
    ++writes;
  }
  // The fade watches this object's lifetime through the owner, so the panel names itself and its
  // tweens end when it is destroyed.
  const Object& FadeOwner() const override { return *this; }
  float alpha = 1;
  // Counts the writes, so a test can tell that a fade really ran and did not merely leave alpha
  // where it was.
  int writes = 0;
};

// Gives each test a fresh engine and the tween list that belongs to it. Tests step the list
// directly for exact times, or run engine frames when destruction or frame order matters.
class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : engine(WOB_DATA_DIR, nullptr), tweens(engine.GetTweens()) {
    engine.SetLogToStderr(false);
  }
  GameObject& Make(const std::string& name, Vec3 position = {}) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetLocalPosition(position);
    return o;
  }
  // Advances in frames of `dt` until `seconds` have passed.
  void Play(float seconds, float dt = 1.0f / 60) {
    for (float t = 0; t < seconds - 1e-6f; t += dt) tweens.Advance(dt);
  }
  void ExpectVec(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
  }

  // Members are initialized in the order declared, so the engine has to stand before the reference
  // taken from it.
  Engine engine;
  Tweens& tweens;
  // Callbacks append their names here, which makes the order in which they fire comparable as a
  // whole.
  std::vector<std::string> log;
};

TEST_F(TweenTest, MoveEasesOutByDefaultAndLandsExactlyOnceAtTheEnd) {
  // Values where start + (end - start) * 1 misses end in floats.
  const Vec3 start{0.3f, 0.7f, 0.7f}, end{0.1f, 0.2f, -0.77f};
  GameObject& o = Make("o", start);
  int completions = 0;
  Ref<Tween> ref = &tweens.Move(o.transform(), end, 1).OnComplete([&] { ++completions; });

  tweens.Advance(0.25f);
  ExpectVec(o.transform().Position(), start + (end - start) * 0.4375f);  // OutQuad at 1/4
  tweens.Advance(0.5f);
  // At 0.75 OutQuad gives 1 - 0.25 * 0.25 = 0.9375.
  ExpectVec(o.transform().Position(), start + (end - start) * 0.9375f);
  EXPECT_EQ(completions, 0);
  EXPECT_NEAR(ref->Elapsed(), 0.75f, 1e-6);
  // The last frame runs past the end: exactly the end value, one completion.
  tweens.Advance(0.5f);
  EXPECT_EQ(o.transform().Position(), end);
  EXPECT_EQ(completions, 1);
  // Finished tweens are gone; a Ref to one reads empty.
  EXPECT_FALSE(ref);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  o.transform().SetPosition({5, 5, 5});
  // A finished tween must let go of its target; if it were still driven, this step would pull the
  // object back to the end value.
  tweens.Advance(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(o.transform().Position(), (Vec3{5, 5, 5}));
}

TEST_F(TweenTest, MoveIsWorldLocalMoveIsLocalScaleIsLocalScale) {
  GameObject& parent = Make("parent", {10, 0, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& a = engine.CreateObject("a", &parent);
  GameObject& b = engine.CreateObject("b", &parent);
  tweens.Move(a.transform(), {0, 4, 0}, 0.5f);
  tweens.LocalMove(b.transform(), {1, 0, 0}, 0.5f);
  tweens.Scale(b.transform(), {3, 1, 2}, 0.5f);
  tweens.Advance(1);
  ExpectVec(a.transform().Position(), {0, 4, 0});
  // The world target (0, 4, 0) less the parent's (10, 0, 0) is (-10, 4, 0), and its scale of 2
  // halves that.
  ExpectVec(a.transform().LocalPosition(), {-5, 2, 0});
  EXPECT_EQ(b.transform().LocalPosition(), (Vec3{1, 0, 0}));
  ExpectVec(b.transform().Position(), {12, 0, 0});
  EXPECT_EQ(b.transform().LocalScale(), (Vec3{3, 1, 2}));
  EXPECT_EQ(parent.transform().LocalScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  GameObject& o = Make("o");
  Tween& t = tweens.Move(o.transform(), {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  tweens.Advance(0.25f);
  EXPECT_EQ(o.transform().Position(), Vec3{});
  // Elapsed time leaves out the delay, so it stays at zero while the tween waits.
  EXPECT_EQ(t.Elapsed(), 0);
  o.transform().SetPosition({6, 0, 0});  // moved by someone else during the delay
  tweens.Advance(0.5f);                  // 0.25 s past the delay
  // A quarter of the way from 6 to 10 is 7. A start read when the tween was made would give 2.5
  // instead.
  ExpectVec(o.transform().Position(), {7, 0, 0});
  EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-6);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheNextAdvance) {
  Panel panel;
  int completions = 0;
  tweens.Fade(panel, 0, 0).OnComplete([&] { ++completions; });
  // Making the tween writes nothing, even with no duration. The value and the callback wait for
  // the next Advance, and an Advance of zero seconds is enough.
  EXPECT_EQ(panel.alpha, 1);
  tweens.Advance(0);
  EXPECT_EQ(panel.alpha, 0);
  EXPECT_EQ(completions, 1);
  tweens.Advance(0.1f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, FadeDrivesAlpha) {
  Panel panel;
  tweens.Fade(panel, 0.43f, 0.1f).SetEase(Ease::Linear);
  tweens.Advance(0.05f);
  EXPECT_NEAR(panel.alpha, 1 - 0.57f / 2, 1e-5);
  tweens.Advance(0.05f);
  // The end is compared exactly even though two float steps of 0.05 lead to it.
  EXPECT_EQ(panel.alpha, 0.43f);
}

TEST_F(TweenTest, GenericTweensDriveAnyValue) {
  Object owner;
  float f = 2;
  Vec3 v{1, 1, 1};
  tweens
      .To(
          owner, [&] { return f; }, [&](float x) { f = x; }, 4, 1)
      .SetEase(Ease::Linear);
  tweens
      .To(
          owner, [&] { return v; }, [&](Vec3 x) { v = x; }, Vec3{3, 5, -1}, 1)
      .SetEase(Ease::InQuad);
  tweens.Advance(0.5f);
  EXPECT_NEAR(f, 3, 1e-6);
  // InQuad is 0.25 halfway through, so the components move by a quarter of 2, 4 and -2, giving
  // 1.5, 2 and 0.5.
  ExpectVec(v, {1.5f, 2, 0.5f});
  tweens.Advance(0.5f);
  EXPECT_EQ(f, 4);
  EXPECT_EQ(v, (Vec3{3, 5, -1}));
}

// One looping setup over x going from 0 to 10 in one second per loop. Sample times count from the
// start of the tween, not from the sample before.
struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  std::vector<std::pair<float, float>> samples;  // (time, x) along the way
  float end;
};

// A restart repeats the forward pass, while a yoyo runs every second loop backwards: at 1.25 s it
// is a quarter of the way back, at 7.5. An even number of yoyo loops therefore ends at the start
// value and an odd number at the end value.
TEST_F(TweenTest, LoopsRestartOrTurnBack) {
  const LoopCase cases[] = {
      {"restart x2", 2, LoopType::Restart, {{0.5f, 5}, {1.25f, 2.5f}, {1.75f, 7.5f}}, 10},
      {"yoyo x2", 2, LoopType::Yoyo, {{0.5f, 5}, {1.25f, 7.5f}, {1.75f, 2.5f}}, 0},
      {"yoyo x3", 3, LoopType::Yoyo, {{1.25f, 7.5f}, {2.25f, 2.5f}}, 10},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Object owner;
    float x = 0;
    int completions = 0;
    tweens
        .To(
            owner, [&] { return x; }, [&](float v) { x = v; }, 10, 1)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++completions; });
    float now = 0;
    for (auto [time, expected] : c.samples) {
      tweens.Advance(time - now);
      now = time;
      EXPECT_NEAR(x, expected, 1e-4) << "at " << time;
    }
    EXPECT_EQ(completions, 0);
    // Steps to half a second past the last loop, so the end value and the single completion are
    // checked after an overshoot.
    tweens.Advance(c.loops + 0.5f - now);
    EXPECT_EQ(x, c.end);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, InfiniteYoyoNeverCompletes) {
  GameObject& o = Make("button");
  int completions = 0;
  Ref<Tween> pulse = &tweens.Scale(o.transform(), {1.15f, 1.15f, 1.15f}, 0.5f)
                          .SetLoops(-1, LoopType::Yoyo)
                          .SetEase(Ease::Linear)
                          .OnComplete([&] { ++completions; });
  float low = 10, high = 0;
  for (int i = 0; i < 60 * 20; ++i) {
    tweens.Advance(1.0f / 60);
    low = std::min(low, o.transform().LocalScale().x);
    high = std::max(high, o.transform().LocalScale().x);
  }
  EXPECT_EQ(completions, 0);
  ASSERT_TRUE(pulse);
  EXPECT_TRUE(pulse->IsActive());
  // One frame moves the scale by 0.15 / 30 = 0.005, so the turning points may be missed by about
  // that much; the tolerance covers it.
  EXPECT_NEAR(low, 1, 0.01f);
  EXPECT_NEAR(high, 1.15f, 0.01f);
  // Twenty seconds in, an even number of loops: a quarter into a forward loop.
  tweens.Advance(0.125f);
  // 20 s are 40 loops of 0.5 s, and 0.125 s is a quarter of the next one.
  EXPECT_NEAR(o.transform().LocalScale().x, 1 + 0.15f * 0.25f, 1e-3);
  pulse->Kill();
  float x = o.transform().LocalScale().x;
  tweens.Advance(0.2f);
  EXPECT_EQ(o.transform().LocalScale().x, x);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(pulse);
}

TEST_F(TweenTest, KillCompleteJumpsToTheEndKillAloneStops) {
  GameObject& o = Make("o");
  int completions = 0;
  Tween& a = tweens.Move(o.transform(), {4, 0, 0}, 1).OnComplete([&] { ++completions; });
  tweens.Advance(0.5f);
  Vec3 halfway = o.transform().Position();
  // A plain kill leaves the target where it is and skips the completion callback. The tween counts
  // as inactive at once, before any further Advance.
  a.Kill();
  EXPECT_FALSE(a.IsActive());
  tweens.Advance(1);
  EXPECT_EQ(o.transform().Position(), halfway);
  EXPECT_EQ(completions, 0);

  // Still waiting on its delay: it reads the start, lands on the end, completes once.
  Tween& b = tweens.Move(o.transform(), {9, 0, 0}, 1).SetDelay(2).SetLoops(2, LoopType::Yoyo);
  b.OnComplete([&] { ++completions; });
  tweens.Advance(0.5f);
  b.Kill(true);
  EXPECT_EQ(o.transform().Position(), halfway);  // two yoyo loops end where they began
  EXPECT_EQ(completions, 1);
  // Killing again must not complete a second time.
  b.Kill(true);
  tweens.Advance(3);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, PunchSwingsAroundTheStartAndReturnsExactly) {
  struct PunchCase {
    const char* name;
    float duration;
    int vibrato;
    float elasticity;
    // Whether the scale should dip clearly below its start during the punch.
    bool swingsBelow;
  };
  const PunchCase cases[] = {
      {"mushroom: one swing out and back", 0.2f, 10, 1, false},
      {"long: springs to both sides", 1, 10, 1, true},
      {"no elasticity: never below", 1, 10, 0, false},
  };
  const Vec3 start{0.8f, 0.8f, 0.8f};
  // The punch is an offset added to the start, not a target: 0.96 on top of 0.8 puts the peak at
  // 1.76.
  const Vec3 punch = start * 1.2f;
  for (const PunchCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = Make("mushroom");
    o.transform().SetLocalScale(start);
    int completions = 0;
    tweens.PunchScale(o.transform(), punch, c.duration, c.vibrato, c.elasticity).OnComplete([&] {
      ++completions;
    });
    float high = -10, low = 10;
    // Steps of one millisecond sample the swing finely enough to catch its peak within the
    // tolerance, and the extra 0.05 s makes sure the tween finishes despite rounding in the summed
    // steps.
    for (float t = 0; t < c.duration + 0.05f; t += 0.001f) {
      tweens.Advance(0.001f);
      Vec3 s = o.transform().LocalScale();
      EXPECT_EQ(s.x, s.y);
      high = std::max(high, s.x);
      low = std::min(low, s.x);
    }
    // Out by the whole punch vector, and exactly back at the end.
    EXPECT_NEAR(high, start.x + punch.x, 1e-3);
    if (c.swingsBelow) {
      EXPECT_LT(low, start.x - 0.1f);
    } else {
      EXPECT_GE(low, start.x - 1e-6f);
    }
    EXPECT_EQ(o.transform().LocalScale(), start);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, RunsOncePerEngineFrame) {
  GameObject& o = Make("o");
  tweens.Move(o.transform(), {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
  engine.RunFrame(0.25f);
  // Half the duration gives half the distance. Were the tweens advanced twice in a frame, the
  // object would already be at the end.
  ExpectVec(o.transform().Position(), {0.5f, 0, 0});
  engine.RunFrame(0.25f);
  EXPECT_EQ(o.transform().Position(), (Vec3{1, 0, 0}));
}

// ---------------------------------------------------------------- sequences

TEST_F(TweenTest, SequencePlaysAppendJoinIntervalAndCallbackInOrder) {
  GameObject& o = Make("coin");
  Sequence& s = tweens.NewSequence(o);
  s.Append(tweens.Move(o.transform(), {1, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] {
     log.push_back("move1");
   }))
      .Join(tweens.Scale(o.transform(), {2, 2, 2}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        log.push_back("scale");
      }))
      .AppendInterval(0.5f)
      .AppendCallback([&] { log.push_back("callback"); })
      .Append(tweens.Move(o.transform(), {3, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] {
        log.push_back("move2");
      }))
      .OnComplete([&] { log.push_back("done"); });
  // The move takes 1 s, the joined scale runs inside it and adds nothing, then come 0.5 s of
  // interval and 1 s for the second move.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  EXPECT_EQ(tweens.ActiveCount(), 1u);  // the sequence; its tweens are driven by it

  tweens.Advance(0.25f);
  ExpectVec(o.transform().Position(), {0.25f, 0, 0});
  ExpectVec(o.transform().LocalScale(), {1.5f, 1.5f, 1.5f});
  tweens.Advance(1);  // 1.25: in the interval
  EXPECT_EQ(o.transform().Position(), (Vec3{1, 0, 0}));
  // Completions follow the time at which the parts end, not the order they were added: the scale
  // ends at 0.5 s, the move at 1 s.
  EXPECT_EQ(log, (std::vector<std::string>{"scale", "move1"}));
  // The second move reads its start when it starts, not when it was made.
  o.transform().SetPosition({5, 0, 0});
  tweens.Advance(0.5f);  // 1.75
  EXPECT_EQ(log.back(), "callback");
  // The callback sits at 1.5 s, so the second move is 0.25 s in, a quarter of the way from the
  // changed position 5 to 3.
  ExpectVec(o.transform().Position(), {4.5f, 0, 0});
  tweens.Advance(2);
  EXPECT_EQ(o.transform().Position(), (Vec3{3, 0, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"scale", "move1", "callback", "move2", "done"}));
  tweens.Advance(1);
  EXPECT_EQ(log.size(), 5u);
}

TEST_F(TweenTest, SequenceCrossesSeveralItemsInOneFrame) {
  GameObject& o = Make("o");
  tweens.NewSequence(o)
      .AppendCallback([&] { log.push_back("at start"); })
      .Append(tweens.Move(o.transform(), {1, 0, 0}, 0.1f).OnComplete([&] { log.push_back("a"); }))
      .AppendCallback([&] { log.push_back("between"); })
      .Append(tweens.Move(o.transform(), {2, 0, 0}, 0.1f).OnComplete([&] { log.push_back("b"); }))
      .OnComplete([&] { log.push_back("done"); });
  // One step of a second covers the whole 0.2 s sequence. Each item still has to be visited in
  // turn, or callbacks between the moves would be skipped or reordered.
  tweens.Advance(1);
  EXPECT_EQ(log, (std::vector<std::string>{"at start", "a", "between", "b", "done"}));
  EXPECT_EQ(o.transform().Position(), (Vec3{2, 0, 0}));
}

// One pass lasts 2 s, with x going from 0 over 1 to 2 and the scale growing only in the second
// half. At 2.5 s a restart is 0.5 s into the first move, while a yoyo is 0.5 s back from the end,
// where x and scale are both 1.5.
TEST_F(TweenTest, SequenceLoops) {
  struct Case {
    const char* name;
    LoopType type;
    float xAt2p5, scaleAt2p5;  // half a second into the second loop
    float endX, endScale;
  };
  for (const Case& c : {Case{"restart", LoopType::Restart, 0.5f, 1, 2, 2},
                        Case{"yoyo", LoopType::Yoyo, 1.5f, 1.5f, 0, 1}}) {
    SCOPED_TRACE(c.name);
    GameObject& o = Make("o");
    int callbacks = 0, completions = 0;
    tweens.NewSequence(o)
        .Append(tweens.Move(o.transform(), {1, 0, 0}, 1).SetEase(Ease::Linear))
        .Append(tweens.Move(o.transform(), {2, 0, 0}, 1).SetEase(Ease::Linear))
        .Join(tweens.Scale(o.transform(), {2, 2, 2}, 1).SetEase(Ease::Linear))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(2, c.type)
        .OnComplete([&] { ++completions; });
    tweens.Advance(1.5f);
    ExpectVec(o.transform().Position(), {1.5f, 0, 0});
    tweens.Advance(1);
    // A restart puts the later scale back to its start; a yoyo plays it backwards.
    ExpectVec(o.transform().Position(), {c.xAt2p5, 0, 0});
    EXPECT_NEAR(o.transform().LocalScale().x, c.scaleAt2p5, 1e-5);
    // The yoyo has by now passed the callback's place again on its way back, and that must not
    // fire it.
    EXPECT_EQ(callbacks, 1);
    tweens.Advance(2);
    EXPECT_EQ(o.transform().Position(), (Vec3{c.endX, 0, 0}));
    EXPECT_EQ(o.transform().LocalScale().x, c.endScale);
    // Callbacks fire on each forward pass.
    EXPECT_EQ(callbacks, c.type == LoopType::Restart ? 2 : 1);
    EXPECT_EQ(completions, 1);
  }
}

// A tween may join a sequence only before it has started, only once, and only within the same
// tween list. A sequence may not contain itself, directly or through another, since driving it
// would never end, and it takes no more items once it runs. Each refusal is a logic_error.
TEST_F(TweenTest, SequenceRefusesMisuse) {
  GameObject& o = Make("o");
  Tween& running = tweens.Move(o.transform(), {1, 0, 0}, 1);
  tweens.Advance(0.1f);
  Sequence& s = tweens.NewSequence(o);
  EXPECT_THROW(s.Append(s), std::logic_error);
  EXPECT_THROW(s.Append(running), std::logic_error);
  Tween& nested = tweens.Scale(o.transform(), {2, 2, 2}, 1);
  s.Append(nested);
  Sequence& other = tweens.NewSequence(o);
  EXPECT_THROW(other.Append(nested), std::logic_error);
  other.Append(s);
  EXPECT_THROW(s.Append(other), std::logic_error);  // would hold itself
  Tweens elsewhere;
  EXPECT_THROW(other.Append(elsewhere.Scale(o.transform(), {1, 1, 1}, 1)), std::logic_error);
  // This starts the outer sequence, which fixes its timeline for the check that follows.
  tweens.Advance(0.1f);
  EXPECT_THROW(other.AppendInterval(1), std::logic_error);
}

// The inner sequence lasts two loops of 0.5 s, so one outer pass is 1 s of waiting and 1 s of
// inner play. The inner callback comes at 1.5 s and 2 s, the outer one at 2 s, and the second pass
// repeats all three.
TEST_F(TweenTest, NestedSequencePlaysInsideItsParent) {
  GameObject& o = Make("o");
  Sequence& inner = tweens.NewSequence(o);
  inner.Append(tweens.Move(o.transform(), {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { log.push_back("inner"); })
      .SetLoops(2);
  tweens.NewSequence(o)
      .AppendInterval(1)
      .Append(inner)
      .AppendCallback([&] { log.push_back("outer"); })
      .SetLoops(2);
  tweens.Advance(1.25f);
  ExpectVec(o.transform().Position(), {0.5f, 0, 0});
  tweens.Advance(1);  // 2.25: the outer loop restarted, rewinding the inner one
  EXPECT_EQ(o.transform().Position(), Vec3{});
  tweens.Advance(2);
  EXPECT_EQ(o.transform().Position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner", "outer", "inner", "inner", "outer"}));
}

// ---------------------------------------------------------------- lifetime and killing

TEST_F(TweenTest, TweenDiesWithItsTarget) {
  GameObject& doomed = Make("doomed");
  GameObject& other = Make("other");
  int completions = 0;
  tweens.Move(doomed.transform(), {1, 0, 0}, 0.1f).OnComplete([&] { ++completions; });
  tweens.PunchScale(doomed.transform(), {1, 1, 1}, 0.1f).OnComplete([&] { ++completions; });
  // A sequence owned by another object, holding a tween on the doomed one.
  tweens.NewSequence(other)
      .Append(tweens.Scale(doomed.transform(), {3, 3, 3}, 0.1f))
      .Append(tweens.Move(other.transform(), {0, 2, 0}, 0.1f))
      .OnComplete([&] { log.push_back("sequence done"); });
  engine.Destroy(doomed);
  // Destroying only marks the object until the frame ends. The frame is shorter than the 0.1 s
  // tweens, so none of them completes before the object goes.
  engine.RunFrame(1.0f / 60);  // freed at the end of this frame
  EXPECT_EQ(engine.Find("doomed"), nullptr);
  // Under AddressSanitizer any touch of the freed object fails here.
  engine.RunFrame(1);
  EXPECT_EQ(completions, 0);
  // The sequence belongs to the surviving object, so it drops the dead item, still plays the rest
  // and completes.
  EXPECT_EQ(log, (std::vector<std::string>{"sequence done"}));
  EXPECT_EQ(other.transform().Position(), (Vec3{0, 2, 0}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, FreedOwnerIsNeverCalledBack) {
  auto owner = std::make_unique<Object>();
  int sets = 0, gets = 0, completions = 0;
  tweens
      .To(
          *owner, [&] { return (++gets, 0.0f); }, [&](float) { ++sets; }, 1, 1)
      .SetDelay(0.5f)
      .OnComplete([&] { ++completions; });
  auto panel = std::make_unique<Panel>();
  tweens.Fade(*panel, 0, 1);
  tweens.Advance(0.1f);
  // During the delay not even the getter runs, so an owner that dies while its tween waits is
  // never asked for a value.
  EXPECT_EQ(gets, 0);
  EXPECT_GT(panel->writes, 0);
  owner.reset();
  panel.reset();  // under AddressSanitizer a later write to it fails
  tweens.Advance(2);
  // The step passes both the delay and the duration; without the lifetime check the getter, the
  // setter and the callback would all have run.
  EXPECT_EQ(gets + sets + completions, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByTargetReachesIntoSequences) {
  GameObject& a = Make("a");
  GameObject& b = Make("b");
  int aDone = 0, bDone = 0;
  tweens.Move(a.transform(), {1, 0, 0}, 1).OnComplete([&] { ++aDone; });
  tweens.Move(b.transform(), {1, 0, 0}, 1).OnComplete([&] { ++bDone; });
  Sequence& s = tweens.NewSequence(b);
  s.Append(tweens.Scale(a.transform(), {2, 2, 2}, 1))
      .Join(tweens.Scale(b.transform(), {3, 3, 3}, 1).SetEase(Ease::Linear));
  tweens.Advance(0.5f);
  Vec3 aPosition = a.transform().Position();
  Vec3 aScale = a.transform().LocalScale();
  // The count is the free move on this target plus the scale nested in a sequence that another
  // object owns. That sequence goes on with its remaining item.
  EXPECT_EQ(tweens.Kill(a), 2);
  tweens.Advance(1);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(a.transform().Position(), aPosition);
  EXPECT_EQ(a.transform().LocalScale(), aScale);
  EXPECT_EQ(b.transform().LocalScale(), (Vec3{3, 3, 3}));

  // With complete: straight to the end, callbacks once.
  tweens.Move(a.transform(), {7, 0, 0}, 5).OnComplete([&] { ++aDone; });
  tweens.Advance(0.1f);
  EXPECT_EQ(tweens.Kill(a, true), 1);
  EXPECT_EQ(a.transform().Position(), (Vec3{7, 0, 0}));
  EXPECT_EQ(aDone, 1);
  // A completed tween no longer counts as a match, so the second call finds nothing and the
  // callback stays at one.
  EXPECT_EQ(tweens.Kill(a, true), 0);
  EXPECT_EQ(aDone, 1);
}

// Callbacks run while the list is being walked, so tweens added or killed from inside one must not
// disturb the walk. A new tween waits for the next Advance, a killed one is not touched again, and
// a tween that kills itself while completing does not complete twice.
TEST_F(TweenTest, CallbacksMayKillAndCreateTweensMidAdvance) {
  GameObject& o = Make("o");
  GameObject& p = Make("p");
  int laterDone = 0;
  // The pulse: up, then on completion back down (the new tween starts next Advance).
  tweens.Scale(o.transform(), {1.2f, 1.2f, 1.2f}, 0.1f).OnComplete([&] {
    tweens.Scale(o.transform(), {1, 1, 1}, 0.1f).OnComplete([&] { log.push_back("back"); });
    log.push_back("up");
  });
  // Completes in the same frame and kills one further down the list, and itself again.
  Tween& killer = tweens.Move(p.transform(), {1, 0, 0}, 0.1f);
  Tween& later = tweens.Move(p.transform(), {0, 9, 0}, 0.1f).SetDelay(0.05f);
  later.OnComplete([&] { ++laterDone; });
  killer.OnComplete([&] {
    later.Kill();
    killer.Kill(true);
    killer.OnComplete(nullptr);  // replacing the running callback is safe
    log.push_back("killer");
  });
  tweens.Advance(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"up", "killer"}));
  EXPECT_EQ(o.transform().LocalScale(), (Vec3{1.2f, 1.2f, 1.2f}));
  tweens.Advance(0.2f);
  EXPECT_EQ(o.transform().LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(log.back(), "back");
  EXPECT_EQ(laterDone, 0);
  // The later tween would have been 0.05 s into its move in that same step. That y never left 0
  // shows the kill took effect before its turn came.
  EXPECT_EQ(p.transform().Position().y, 0);

  // A callback that kills every tween of the target, including the one completing.
  log.clear();
  tweens.Move(o.transform(), {1, 1, 1}, 0.1f).OnComplete([&] {
    log.push_back("first");
    tweens.Kill(o, true);
  });
  tweens.Move(o.transform(), {2, 2, 2}, 0.3f).OnComplete([&] { log.push_back("second"); });
  // At 0.2 s the second tween is still short of its 0.3 s, so its end value and log entry can only
  // come from the completing kill in the first one's callback.
  tweens.Advance(0.2f);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(o.transform().Position(), (Vec3{2, 2, 2}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, SequenceCallbackKillingItsSequence) {
  struct Case {
    const char* name;
    bool complete;
    std::vector<std::string> log;
    float x;
  };
  // The callback sits at 0.1 s and the step goes on to 0.15 s. A plain kill must drop the
  // remaining 0.05 s, leaving x at 1; with completion the rest runs at once, later callback
  // included, and x ends at 2.
  for (const Case& c : {Case{"kill", false, {"cb"}, 1},
                        Case{"kill and complete", true, {"cb", "later", "done"}, 2}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    GameObject& o = Make("coin");
    Sequence& s = tweens.NewSequence(o);
    s.Append(tweens.Move(o.transform(), {1, 0, 0}, 0.1f))
        .AppendCallback([&] {
          log.push_back("cb");
          s.Kill(c.complete);
        })
        .Append(tweens.Move(o.transform(), {2, 0, 0}, 0.1f))
        .AppendCallback([&] { log.push_back("later"); })
        .OnComplete([&] { log.push_back("done"); });
    tweens.Advance(0.15f);
    // A second step would reveal items or callbacks that still ran after the kill.
    tweens.Advance(1);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(o.transform().Position(), (Vec3{c.x, 0, 0}));
  }
}

TEST_F(TweenTest, SequenceCallbackMayDestroyItsOwner) {
  // The coin flight: move, then on arrival deactivate and destroy the coin itself.
  GameObject& coin = Make("coin");
  Ref<GameObject> ref = &coin;
  tweens.NewSequence(coin)
      .Append(tweens.Move(coin.transform(), {0, 1, 0}, 0.3f).SetEase(Ease::OutCubic))
      .Append(tweens.Move(coin.transform(), {5, 5, 0}, 0.3f).SetEase(Ease::InCubic))
      .AppendCallback([&] {
        coin.SetActive(false);
        engine.Destroy(coin);
        log.push_back("arrived");
      });
  // Full engine frames are used because the coin is freed by the frame, not by the tweens. Sixty
  // of them make one second, well past the 0.6 s flight, so the sequence also has time to touch
  // its freed owner if it outlived it.
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60);
  EXPECT_FALSE(ref);
  EXPECT_EQ(log, (std::vector<std::string>{"arrived"}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace wob
