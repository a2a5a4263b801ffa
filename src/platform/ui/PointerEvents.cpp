#include "platform/ui/PointerEvents.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {
namespace {

void RunAll(std::vector<ButtonAction> actions) {
  // A copy: an operation may destroy this object.
  for (const ButtonAction& a : actions) a.Run();
}

}  // namespace

void PointerEvents::OnFrame() {
  const Input& input = engine().GetInput();
  if (input.Pressed()) RunAll(onPress);
  if (input.Released()) RunAll(onRelease);
}

WOB_REGISTER(PointerEvents, t) {
  t.Field("onPress", &PointerEvents::onPress).Field("onRelease", &PointerEvents::onRelease);
}

}  // namespace wob
