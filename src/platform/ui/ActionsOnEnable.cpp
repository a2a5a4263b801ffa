/*
 * Schedules the wired actions on enabling and runs them only if that same enabling still holds
 * when the delay ends.
 */
#include "platform/ui/ActionsOnEnable.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

void ActionsOnEnable::OnEnable() {
  // Enabling arms 1, disabling moves the count to 2 and enabling again arms 3, so the first
  // callback finds 1 != 3 and does nothing.
  int armed = ++generation_;
  engine().Invoke(*this, delay, [this, armed] {
    if (armed != generation_ || !IsActiveAndEnabled()) return;
    std::vector<ButtonAction> wired = actions;  // an operation may destroy this object
    for (const ButtonAction& a : wired) a.Run();
  });
}

WOB_REGISTER(ActionsOnEnable, t) {
  t.Field("delay", &ActionsOnEnable::delay).Field("actions", &ActionsOnEnable::actions);
}

}  // namespace wob
