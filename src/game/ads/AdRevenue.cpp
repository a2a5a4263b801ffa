/*
 * Copies one impression's revenue, network, ad unit and placement into a record and passes it to
 * the attribution SDK; without that service the call does nothing.
 */
#include "game/ads/AdRevenue.h"

#include "platform/Engine.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/AttributionSdk.h"

namespace wob {

void TrackMediationRevenue(Engine& engine, const AdInfo& adInfo) {
  AttributionSdk* attribution = engine.Service<AttributionSdk>();
  if (!attribution) return;
  AdRevenueRecord record;
  record.source = attribution->MediationRevenueSource();
  record.revenue = adInfo.revenue;
  record.currency = "USD";
  record.network = adInfo.networkName;
  record.adUnit = adInfo.adUnitIdentifier;
  record.placement = adInfo.placement;
  attribution->TrackAdRevenue(record);
}

}  // namespace wob
