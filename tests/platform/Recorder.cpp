/*
 * Keeps the shared journal and runs a Recorder's scripted step action, and registers its fields
 * and operations by name.
 */
#include "platform/Recorder.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob::test {

std::vector<std::string>& Recorder::Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void Recorder::OnStep() {
  ++steps;
  Note("OnStep");
  // The step is noted first, so its entry precedes those the action causes.
  if (onStep == "destroy-self") {
    engine().Destroy(gameObject());
  } else if (onStep.rfind("activate:", 0) == 0) {
    if (GameObject* o = engine().FindPath(onStep.substr(9))) o->SetActive(true);
  } else if (onStep.rfind("spawn:", 0) == 0) {
    engine().Instantiate(onStep.substr(6));
  }
  // Each script runs once. Clearing it after Destroy works because freeing waits for the frame's
  // end.
  onStep.clear();
}

}  // namespace wob::test

using wob::test::Recorder;
WOB_REGISTER(Recorder, t) {
  t.Field("label", &Recorder::label)
      .Field("onStep", &Recorder::onStep)
      .Op("Ping", &Recorder::Ping)
      .Op("PingWith", &Recorder::PingWith);
}
