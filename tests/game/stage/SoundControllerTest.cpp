/*
 * Plays the controller's cues and checks which clips reached the audio output. A counting output
 * stands in as the audio service and records the name of each clip as it starts, so the tests
 * compare names and counts instead of sound. The fixture installs it before running the first
 * frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CountingOutput.h"
#include "game/GameContext.h"
#include "game/stage/SoundController.h"
#include "platform/audio/AudioOutput.h"

namespace wob::test {
namespace {

using test::CountingOutput;

struct CueCase {
  // A pointer to member, so that one test body can call whichever cue the case names.
  void (SoundController::*cue)();
  const char* clip;
  bool overlaps;  // a second call while the first still sounds starts another voice
};

class SoundControllerTest : public ::testing::TestWithParam<CueCase> {
 protected:
  std::shared_ptr<CountingOutput> out = std::make_shared<CountingOutput>();
  GameContext world{kBubbleFixtures, "Sound"};

  void SetUp() override {
    world.engine().SetService<AudioOutput>(out);
    world.Frame();
  }
  int Starts(const std::string& clip) const {
    return static_cast<int>(std::count(out->started.begin(), out->started.end(), clip));
  }
};

TEST_P(SoundControllerTest, EachCuePlaysItsOwnSourceAndWaitsOnlyWhereItShould) {
  const CueCase& c = GetParam();
  SoundController& sc = world.Get<SoundController>("SoundController");
  ASSERT_EQ(sc.sources.size(), 6u);
  (sc.*c.cue)();
  world.Frame();
  (sc.*c.cue)();
  EXPECT_EQ(Starts(c.clip), c.overlaps ? 2 : 1);
  // The total equals this clip's own count, so no other clip was started.
  EXPECT_EQ(out->started.size(), static_cast<size_t>(Starts(c.clip)));

  // Once the clip has run out the cue sounds again.
  float length = AudioClip::Get(c.clip)->Length();
  // Turns the clip's length into steps of 0.02 s, with two to spare for the fraction cut off: 0.5
  // s gives 25 + 2 = 27 steps.
  world.Frame(static_cast<int>(length / 0.02f) + 2);
  (sc.*c.cue)();
  EXPECT_EQ(Starts(c.clip), c.overlaps ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(Cues, SoundControllerTest,
                         ::testing::Values(CueCase{&SoundController::Crush, "crush", false},
                                           CueCase{&SoundController::Splash, "splash", false},
                                           CueCase{&SoundController::Burst, "burst", false},
                                           CueCase{&SoundController::Paint, "paint", false},
                                           CueCase{&SoundController::Air, "air", true},
                                           CueCase{&SoundController::Fire, "fire", true}));

// A TEST_F on this parameterised fixture runs once with no parameter, so it must not call
// GetParam().
TEST_F(SoundControllerTest, ACueWaitsOnlyForItsOwnSource) {
  SoundController& sc = world.Get<SoundController>("SoundController");
  // No frame runs between the calls, so each clip starts while the ones before it have had no time
  // to end.
  sc.Crush();
  sc.Splash();
  sc.Burst();
  EXPECT_EQ(out->started, (std::vector<std::string>{"crush", "splash", "burst"}));
}

TEST_F(SoundControllerTest, MissingSourcesLeaveTheirCuesSilent) {
  // This object has two sources, enough for the first two cues; the other four must do nothing
  // rather than index past the end.
  SoundController& sc = world.Get<SoundController>("ShortSound");
  ASSERT_EQ(sc.sources.size(), 2u);
  sc.Crush();
  sc.Splash();
  sc.Burst();
  sc.Paint();
  sc.Air();
  sc.Fire();
  EXPECT_EQ(out->started, (std::vector<std::string>{"crush", "splash"}));
}

}  // namespace
}  // namespace wob::test
