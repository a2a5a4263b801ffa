/*
 * Subscribes a success and a failure handler to one ad format's events, so that a failure
 * schedules the owner's load operation by name and a success clears the failure count.
 */
#include "game/ads/LoadRetry.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/sdk/AdMediationSdk.h"

namespace wob {

// The handlers keep references to `owner` and `attempt`, so both must outlive the subscriptions;
// StageInste and StageReward pass a member of the owner itself.
void RetryFailedLoads(Component& owner, FullscreenAdEvents& events, int& attempt,
                      std::string load) {
  events.loaded.Subscribe(owner, [&attempt](const AdInfo&) { attempt = 0; });
  events.loadFailed.Subscribe(
      owner, [&owner, &attempt, load = std::move(load)](const std::string&, const AdError&) {
        attempt += 1;
        // The count is raised first, so the first failure waits 1 << 1 = 2 seconds; from the sixth
        // on the shift stays at 6, which gives 64.
        owner.Invoke(load, static_cast<float>(1 << std::min(6, attempt)));
      });
}

}  // namespace wob
