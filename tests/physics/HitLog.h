#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/physics/Contact.h"

namespace wob::test {

// Writes every trigger and contact hook it receives as "label:Hook:Other" into one journal,
// and can act on one hook to stir things up mid-report.
class HitLog : public Component {
 public:
  static std::vector<std::string>& Journal();

  std::string label;
  // Hook to act on ("TriggerEnter", "ContactEnter", ...) and what to do there:
  // "deactivate-self", "deactivate-other", "destroy-other", "solid-other".
  std::string when;
  std::string action;
  std::vector<Contact> contacts;  // copies of the contacts received, last one last

  void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
  void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
  void OnContactEnter(const Contact& c) override { Note("ContactEnter", c); }
  void OnContactStay(const Contact& c) override { Note("ContactStay", c); }
  void OnContactExit(const Contact& c) override { Note("ContactExit", c); }

 private:
  void Note(const std::string& hook, Collider& other);
  void Note(const std::string& hook, const Contact& c);
  void Act(const std::string& hook, Collider& other);
};

}  // namespace wob::test
