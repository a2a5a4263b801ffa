#pragma once

#include <string>

namespace wob {

class Component;
struct FullscreenAdEvents;

// Retries a failed ad load after 2, 4, 8 ... up to 64 seconds, counting the failures in a row
// in `attempt`; a load that succeeds starts the count again. `load` names the owner's
// operation that starts a load.
void RetryFailedLoads(Component& owner, FullscreenAdEvents& events, int& attempt, std::string load);

}  // namespace wob
