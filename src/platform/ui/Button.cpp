#include "platform/ui/Button.h"

#include "platform/ComponentRegistry.h"

namespace wob {

bool Button::Press() {
  if (!interactable || !IsActiveAndEnabled()) return false;
  // Copy: an operation may destroy this control (a start button removes itself).
  std::vector<ButtonAction> actions = onClick;
  for (const ButtonAction& a : actions) a.Run();
  return true;
}

WOB_REGISTER(Button, t) {
  t.Field("onClick", &Button::onClick).Field("interactable", &Button::interactable);
}

}  // namespace wob
