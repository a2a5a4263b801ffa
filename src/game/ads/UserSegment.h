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

}  // namespace wob
