#pragma once

#include <string>

#include "platform/Component.h"

namespace wob {

// Puts the install into A/B group "A" or "B" the first time it runs, for good, and logs
// "App_Open" on every creation.
class UserSegment : public Component {
 public:
  std::string Segment;  // read back from the store once settled

  void OnCreate() override;
};

// The stored segment when it is one the game knows ("A", "B", or "Z" set from outside);
// anything else, written by hand or damaged, reads as "" (no segment).
std::string KnownSegment(const std::string& stored);

}  // namespace wob
