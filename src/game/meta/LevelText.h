#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class Text;

// The level caption: "LEVEL" and the stored level, set once per scene load.
class LevelText : public Component {
 public:
  Ref<Text> level;

  void OnStart() override;
};

}  // namespace wob
