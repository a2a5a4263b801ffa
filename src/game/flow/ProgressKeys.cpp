/*
 * Repairs stored progress from one table of ranges and adds counters without overflow. Only
 * integer entries outside their range are rewritten.
 */
#include "game/flow/ProgressKeys.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {
namespace {

// Both limits are themselves allowed values.
struct Range {
  const char* key;
  int lo, hi;
};

// Counters below 0 and levels below 1 are never written by the game.
constexpr Range kRanges[] = {
    {"TextLevel", 1, INT_MAX}, {"DLevel", 1, INT_MAX},        {"SLevel", 1, INT_MAX},
    {"isNewMat", 0, 2},        {"StageMaterial", 1, INT_MAX}, {"FailCount", 0, INT_MAX},
    {"RCount", 0, INT_MAX},    {"RetryCount", 0, 1},          {"Skin", 0, kLastSkin},
    {"coinCount", 0, INT_MAX},
};

}  // namespace

void MakeProgressSound(Engine& engine) {
  Store& store = engine.GetStore();
  store.Atomically([&] {
    for (const Range& r : kRanges) {
      const auto entry = store.Find(r.key);
      // A missing key stays missing, so each reader's own default still applies.
      if (!entry || entry->isString) continue;
      const int sound = std::clamp(entry->intValue, r.lo, r.hi);
      if (sound == entry->intValue) continue;
      store.SetInt(r.key, sound);
      engine.Log("PROGRESS: " + std::string(r.key) + " " + std::to_string(entry->intValue) +
                 " out of range, now " + std::to_string(sound));
    }
  });
}

int AddCapped(int a, int b) {
  int sum = 0;
  // A sum overflows only when both numbers share a sign, so b alone tells the limit: INT_MAX + 1
  // gives INT_MAX.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT_MAX : INT_MIN;
  return sum;
}

}  // namespace wob
