/*
 * Settles the install's A/B group once in the store and reports the app's opening. A first run
 * draws and stores a group; each creation then logs the event and reads the group back through
 * KnownSegment, so the field holds a known group or is empty.
 */
#include "game/ads/UserSegment.h"

#include "game/ads/AnalyticsManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {

void UserSegment::OnCreate() {
  Store& store = engine().GetStore();
  if (store.GetInt("isSegmented", 0) == 0) {
    Segment = engine().GetRandom().Range(0, 2) == 0 ? "A" : "B";
    // The segment and its flag land together, so a reader that sees the flag sees the segment.
    store.Atomically([&] {
      store.SetString("UserSegment", Segment);
      engine().Log("SEGMENT:" + Segment);
      store.SetInt("isSegmented", 1);
    });
  }
  // Comes after the draw is stored, because the event reads the segment from the store; earlier,
  // the first launch would be reported without a group.
  if (AnalyticsManager* am = AnalyticsManager::Find(engine())) am->AddOpen();
  const std::string stored = store.GetString("UserSegment");
  Segment = KnownSegment(stored);
  if (Segment != stored)
    engine().Log("UserSegment: ignored a stored segment that is not A, B or Z");
}

// The match is exact, so "a" or "A " also reads as no segment.
std::string KnownSegment(const std::string& stored) {
  return stored == "A" || stored == "B" || stored == "Z" ? stored : "";
}

WOB_REGISTER(UserSegment, t) {
  t.Field("Segment", &UserSegment::Segment).RequiresObject("AnalyticsManager");
}

}  // namespace wob
