/*
 * Keeps a process-wide book of named sound recipes and turns them into shared clips on demand.
 * Register only stores a recipe; the first successful Get runs it and caches the clip, and later
 * calls return that same object. The waveform is computed later still, when Samples is first
 * called on the clip. One mutex guards registration and lookup, while each clip has its own
 * once-flag for its samples.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>

namespace wob {
namespace {

constexpr float kRate = AudioClip::kSampleRate;
using Voice = AudioClip::Voice;

size_t Frames(float seconds) {
  return static_cast<size_t>(seconds * kRate);
}

std::vector<float> Sample(float seconds, const Voice& voice) {
  size_t n = Frames(seconds);
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    out[i] = voice(t, t / seconds);
  }
  // Short fades at both ends keep the device from clicking; then a safe common peak.
  size_t edge = std::min<size_t>(n / 4, 64);
  // An edge is at most a quarter of the clip, so the two fades never overlap. The first and last
  // samples get gain 0; a clip under 4 frames gets no fade.
  for (size_t i = 0; i < edge; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(edge);
    out[i] *= g;
    out[n - 1 - i] *= g;
  }
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  // A silent clip is left alone, since its peak of 0 would be divided by. Otherwise quiet and loud
  // clips both end at 0.8: a peak of 0.5 is scaled by 1.6.
  if (peak > 0) {
    for (float& s : out) s *= 0.8f / peak;
  }
  return out;
}

// The registered recipes and the clips made from them.
struct ClipBook {
  std::mutex lock;
  std::vector<std::string> names;
  std::map<std::string, std::function<AudioClip::Recipe()>, std::less<>> recipes;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
};

ClipBook& Book() {
  // Built on the first call, so static initialisers in other source files can register clips
  // whatever order they run in.
  static ClipBook book;
  return book;
}

}  // namespace

AudioClip::AudioClip(std::string clipName, float seconds, Voice voice)
    : name(std::move(clipName)),
      frames_(Frames(seconds)),
      seconds_(seconds),
      voice_(std::move(voice)) {}

const std::vector<float>& AudioClip::Samples() const {
  // Callers that arrive during the first sampling wait for it. The vector does not change
  // afterwards, so the returned reference stays good as long as the clip lives.
  std::call_once(sampled_, [this] { samples_ = Sample(seconds_, voice_); });
  return samples_;
}

void AudioClip::Register(std::string name, std::function<Recipe()> recipe) {
  ClipBook& book = Book();
  std::lock_guard guard(book.lock);
  if (book.recipes.count(name))
    throw std::logic_error("audio clip '" + name + "' registered twice");
  book.names.push_back(name);
  book.recipes.emplace(std::move(name), std::move(recipe));
}

const std::vector<std::string>& AudioClip::Names() {
  return Book().names;
}

bool ClipNames::Has(std::string_view name) {
  const auto& names = AudioClip::Names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string ClipNames::List() {
  std::string all;
  for (const std::string& n : AudioClip::Names()) all += (all.empty() ? "" : ", ") + n;
  return all;
}

std::shared_ptr<const AudioClip> AudioClip::Get(std::string_view name) {
  ClipBook& book = Book();
  std::lock_guard guard(book.lock);
  if (auto it = book.clips.find(name); it != book.clips.end()) return it->second;
  auto recipe = book.recipes.find(name);
  if (recipe == book.recipes.end()) return nullptr;
  // The recipe runs with the book locked, so it must not call Get or Register itself: the mutex is
  // not recursive.
  Recipe made = recipe->second();
  // Nothing is cached here, so the next Get of this name runs the recipe again.
  if (!made.voice) return nullptr;
  auto clip = std::make_shared<AudioClip>(std::string(name), made.seconds, std::move(made.voice));
  book.clips.emplace(clip->name, clip);
  return clip;
}

}  // namespace wob
