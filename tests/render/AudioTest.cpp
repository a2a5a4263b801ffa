#include <gtest/gtest.h>

#include <cmath>

#include "backends/sdl/SdlAudio.h"
#include "platform/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace wob {
namespace {

TEST(AudioClipTest, EveryCueIsSynthesizedAudibleBoundedAndRepeatable) {
  for (const std::string& name : AudioClip::Names()) {
    auto clip = AudioClip::Get(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->Length(), 0.04f) << name;
    EXPECT_LT(clip->Length(), name == "music" ? 12.0f : 1.5f) << name;
    // The length is known before sampling; it must be the length of what is played.
    float length = clip->Length();
    EXPECT_EQ(length, static_cast<float>(clip->Samples().size()) / AudioClip::kSampleRate) << name;
    double energy = 0;
    float peak = 0;
    for (float s : clip->Samples()) {
      energy += s * s;
      peak = std::max(peak, std::fabs(s));
      ASSERT_TRUE(std::isfinite(s)) << name;
    }
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(energy / static_cast<double>(clip->Samples().size()), 1e-4) << name << " is silent";
    EXPECT_EQ(AudioClip::Get(name), clip) << "built once and shared";
  }
  // The game's names, which scenes refer to.
  EXPECT_EQ(AudioClip::Names(),
            (std::vector<std::string>{"crush", "splash", "burst", "paint", "air", "fire", "click",
                                      "pop", "coin", "clear", "fail", "start", "music"}));
  EXPECT_EQ(AudioClip::Get("no-such-clip"), nullptr);
  // A name registered twice would make one of the two recipes unreachable.
  EXPECT_THROW(AudioClip::Register("coin", [] { return AudioClip::Recipe{}; }), std::logic_error);
}

// The music goes round and round: its end must run into its start without a click, and it
// must be long enough not to nag.
TEST(AudioClipTest, TheMusicLoopJoinsWithoutASeam) {
  auto music = AudioClip::Get("music");
  ASSERT_NE(music, nullptr);
  EXPECT_GE(music->Length(), 6.0f);
  const std::vector<float>& s = music->Samples();
  float step = 0;  // the largest jump from one sample to the next inside the clip
  for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
  // Looping puts the first sample right after the last, so that jump is held to the same measure
  // as the steps inside the clip.
  EXPECT_LE(std::fabs(s.front() - s.back()), step) << "the wrap jumps more than the clip does";
  EXPECT_LT(std::fabs(s.back()), 0.01f);
  EXPECT_LT(std::fabs(s.front()), 0.01f);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : engine(WOB_FIXTURES "/render", nullptr) {
    engine.SetLogToStderr(false);
    GameObject& o = engine.CreateObject("Sound");
    source = &o.AddComponent<AudioSource>();
  }
  // Runs frames of 1/60 s until `seconds` of game time have passed.
  void Run(float seconds) {
    // Rounds to the nearest frame, because plain truncation could lose one when the product falls
    // just below a whole number.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i)
      engine.RunFrame(1.0f / 60);
  }
  Engine engine;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayingLastsTheClipsLengthOfGameTime) {
  source->clip = "burst";
  float length = AudioClip::Get("burst")->Length();
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // Stops 0.05 s short of the end, then goes 0.05 s past it. That is three frames either way, more
  // than the rounding in Run can shift.
  Run(length - 0.05f);
  EXPECT_TRUE(source->IsPlaying()) << "still sounding just before its end";
  Run(0.1f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsCountAsPlayingAndAStopSilencesEverything) {
  source->clip = "fire";
  source->PlayOneShot();
  EXPECT_TRUE(source->IsPlaying());
  Run(0.5f);
  source->PlayOneShot();  // overlaps: playing now lasts to the second one's end
  // The check falls 1.1 s after the first shot but 0.6 s into the second, so playing must be
  // measured from the latest start.
  Run(0.6f);
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStoppedOrDisabled) {
  source->clip = "air";
  source->loop = true;
  source->Play();
  // Three seconds is twice the limit for a cue, so without the loop the clip would be over by now.
  Run(3);
  EXPECT_TRUE(source->IsPlaying());
  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->IsPlaying()) << "an inactive object sounds no more";
}

TEST_F(AudioSourceTest, AnUnknownOrMissingClipNeverPlays) {
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  source->clip = "no-such-clip";
  source->PlayOneShot();
  EXPECT_FALSE(source->IsPlaying());
}

// A device stand-in that records what the sources ask of it.
struct FakeOutput : AudioOutput {
  std::vector<std::string> started;
  std::vector<Voice> stopped;
  Voice next = 1;
  Voice Start(std::shared_ptr<const AudioClip> clip, float, bool) override {
    started.push_back(clip->name);
    return next++;
  }
  void Stop(Voice v) override { stopped.push_back(v); }
};

TEST_F(AudioSourceTest, PlayRestartsItsVoiceWhileOneShotsOverlap) {
  auto out = std::make_shared<FakeOutput>();
  engine.SetService<AudioOutput>(out);
  source->clip = "splash";
  source->Play();
  source->Play();
  EXPECT_EQ(out->started.size(), 2u);
  // Voice 1 belongs to the first Play and is stopped by the second. The one-shots that follow
  // become voices 3 and 4, and voice 2 must be left running.
  EXPECT_EQ(out->stopped, (std::vector<AudioOutput::Voice>{1})) << "the first play is cut";
  source->PlayOneShot();
  source->PlayOneShot();
  EXPECT_EQ(out->stopped.size(), 1u) << "one-shots stop nothing";
}

TEST(SdlAudioTest, MixesVoicesAndDropsThemWhenTheyEnd) {
  SdlAudio mixer;  // never opened: Mix is the device callback's work, testable alone
  auto clip = AudioClip::Get("click");
  mixer.Start(clip, 1, false);
  mixer.Start(clip, 1, false);
  std::vector<float> one(256), two(256);
  SdlAudio single;
  single.Start(clip, 1, false);
  single.Mix(one.data(), 256);
  mixer.Mix(two.data(), 256);
  float louder = 0, quiet = 0;
  for (size_t i = 0; i < 256; ++i) {
    louder += std::fabs(two[i]);
    quiet += std::fabs(one[i]);
    ASSERT_LE(std::fabs(two[i]), 1.0f);
  }
  // The factor is 1.2 and not 2 because the mix is kept below a ceiling, so two voices need not be
  // twice as loud.
  EXPECT_GT(louder, quiet * 1.2f) << "two voices sound louder than one";
  std::vector<float> rest(clip->Samples().size());
  // The buffer is a whole clip long and 256 samples are already played, so both voices reach their
  // end inside this call.
  mixer.Mix(rest.data(), static_cast<int>(rest.size()));
  EXPECT_EQ(mixer.Playing(), 0);
  auto loopId = mixer.Start(clip, 1, true);
  // The same full length would finish a one-shot, so a voice still there afterwards must have
  // wrapped.
  mixer.Mix(rest.data(), static_cast<int>(rest.size()));
  EXPECT_EQ(mixer.Playing(), 1) << "a loop goes round";
  mixer.Stop(loopId);
  EXPECT_EQ(mixer.Playing(), 0);
}

// The mix at its limits: one cue alone comes out as it is, everything at once never passes
// the ceiling and the level comes back afterwards, and muting silences without losing place.
TEST(SdlAudioTest, MixesWithoutClippingAndMutesWithoutLosingPlace) {
  auto Peak = [](const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
  };
  constexpr float kMaster = 0.8f;
  auto click = AudioClip::Get("click");
  {
    SdlAudio mixer;
    mixer.SetMasterVolume(kMaster);
    mixer.Start(click, 0.5f, false);
    std::vector<float> out(click->Samples().size());
    mixer.Mix(out.data(), static_cast<int>(out.size()));
    // Below the ceiling the mix is plain multiplication, here by 0.5 * 0.8 = 0.4. Any limiting of
    // a lone cue would show as a difference.
    for (size_t i = 0; i < out.size(); i += 97)
      ASSERT_NEAR(out[i], click->Samples()[i] * 0.5f * kMaster, 1e-6f) << "sample " << i;
  }
  SdlAudio mixer;
  mixer.SetMasterVolume(kMaster);
  for (const std::string& name : AudioClip::Names()) {
    if (name != "music") mixer.Start(AudioClip::Get(name), 1, false);
  }
  mixer.Start(AudioClip::Get("music"), 1, true);
  std::vector<float> burst(AudioClip::kSampleRate);  // the first second: every cue at once
  mixer.Mix(burst.data(), static_cast<int>(burst.size()));
  EXPECT_LE(Peak(burst), SdlAudio::kCeiling);
  // The lower bound matters too: a mixer that simply turned everything down would meet the ceiling
  // but fail here.
  EXPECT_GT(Peak(burst), SdlAudio::kCeiling * 0.9f) << "loud, just not clipped";
  std::vector<float> after(AudioClip::kSampleRate / 2);
  // One second plus this half makes 1.5 seconds, past the end of the cues. It also gives the level
  // time to recover before it is measured.
  mixer.Mix(after.data(), static_cast<int>(after.size()));  // cues done, the music goes on
  std::vector<float> later(AudioClip::kSampleRate / 2);
  mixer.Mix(later.data(), static_cast<int>(later.size()));
  EXPECT_EQ(mixer.Playing(), 1);
  const auto& music = AudioClip::Get("music")->Samples();
  // The music started with the first Mix, so the samples mixed so far are its position. It lasts
  // at least 6 seconds and the test ends soon after 2, so the index needs no wrapping.
  size_t at = burst.size() + after.size();
  float expected = 0;
  for (size_t i = 0; i < later.size(); ++i)
    expected = std::max(expected, std::fabs(music[at + i]) * kMaster);
  EXPECT_NEAR(Peak(later), expected, 1e-4f) << "the level came back once the burst was over";

  mixer.SetMuted(true);
  std::vector<float> quiet(4096);
  mixer.Mix(quiet.data(), static_cast<int>(quiet.size()));
  EXPECT_EQ(Peak(quiet), 0.0f);
  mixer.SetMuted(false);
  std::vector<float> back(256);
  mixer.Mix(back.data(), static_cast<int>(back.size()));
  // The muted 4096 samples count as played. Had muting paused the voices, the music would come
  // back that many samples earlier and the comparison would fail.
  at += later.size() + quiet.size();
  for (size_t i = 0; i < back.size(); i += 31)
    ASSERT_NEAR(back[i], music[at + i] * kMaster, 1e-6f) << "the music ran on while muted";
}

}  // namespace
}  // namespace wob
