#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace wob::test {

// Writes every hook it receives as "label:Hook" into one shared journal.
class Recorder : public Component {
 public:
  static std::vector<std::string>& Journal();

  std::string label;
  int steps = 0;
  // Optional scripted action, by hook: "destroy-self", "activate:<path>", "spawn:<prefab>".
  std::string onStep;

  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnStart() override { Note("OnStart"); }
  void OnStep() override;
  void OnFrame() override { Note("OnFrame"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Ping() { Note("Ping"); }
  void PingWith(int n) { Note("Ping" + std::to_string(n)); }

 private:
  void Note(const std::string& hook) { Journal().push_back(label + ":" + hook); }
};

}  // namespace wob::test
