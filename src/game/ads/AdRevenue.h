#pragma once

namespace wob {

class Engine;
struct AdInfo;

// Hands one impression's revenue to the attribution SDK in the game's one fixed form:
// the SDK's source for this mediation SDK, the revenue in "USD", network, ad unit, placement.
void TrackMediationRevenue(Engine& engine, const AdInfo& adInfo);

}  // namespace wob
