#pragma once

#include <string>

namespace wob {

struct AttributionConfig {
  std::string appToken;
  std::string environment;  // "production" or "sandbox"
};

// One ad impression's revenue as the attribution service receives it.
struct AdRevenueRecord {
  std::string source;  // the SDK's own name for revenue from the mediation SDK
  double revenue = 0;
  std::string currency;
  std::string network;
  std::string adUnit;
  std::string placement;
};

// The attribution SDK as the game sees it. Called on the main thread.
class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;

  // Attached to every report the SDK sends from now on.
  virtual void AddGlobalCallbackParameter(const std::string& key, const std::string& value) = 0;
  virtual void Start(const AttributionConfig& config) = 0;
  virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
  // What goes in AdRevenueRecord::source for revenue from the ad-mediation SDK.
  virtual std::string MediationRevenueSource() const = 0;
};

}  // namespace wob
