#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class Button;
class Image;
class SkinManager;
class Text;

// On a skin's select control: reads "IN USE", greyed and idle, while that skin is the active
// figure, and its own word otherwise.
class SkinInUse : public Component {
 public:
  int skin = 0;
  Ref<Text> label;
  Color inUseColor{0.55f, 0.6f, 0.72f, 1};

  static constexpr const char* kInUse = "IN USE";

  void OnStart() override;
  void OnFrame() override;

 private:
  Ref<SkinManager> skins_;
  Ref<Image> image_;
  Ref<Button> button_;
  Color useColor_;
  std::string useWords_;
};

}  // namespace wob
