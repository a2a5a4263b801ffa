/*
 * Turns the hooks a component receives into text lines in a journal that every instance shares,
 * then may disturb the scene from inside the hook. Both Note overloads write the entry before
 * calling Act, so the line is kept whatever the action does to either object.
 */
#include "physics/HitLog.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"

namespace wob::test {

std::vector<std::string>& HitLog::Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void HitLog::Note(const std::string& hook, Collider& other) {
  Journal().push_back(label + ":" + hook + ":" + other.gameObject().Name());
  Act(hook, other);
}

void HitLog::Note(const std::string& hook, const Contact& c) {
  Journal().push_back(label + ":" + hook + ":" + c.collider->gameObject().Name());
  contacts.push_back(c);
  Act(hook, *c.collider);
}

void HitLog::Act(const std::string& hook, Collider& other) {
  if (hook != when) return;
  // Cleared before acting, so hooks that arrive during or after the action find no match and it
  // runs once per setting.
  when.clear();
  if (action == "deactivate-self") {
    gameObject().SetActive(false);
  } else if (action == "deactivate-other") {
    other.gameObject().SetActive(false);
  } else if (action == "destroy-other") {
    engine().Destroy(other.gameObject());
  } else if (action == "solid-other") {
    other.isTrigger = false;
  }
}

}  // namespace wob::test

using wob::test::HitLog;
WOB_REGISTER(HitLog, t) {
  t.Field("label", &HitLog::label).Field("when", &HitLog::when).Field("action", &HitLog::action);
}
