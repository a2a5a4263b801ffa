#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/AdMediationSdk.h"

namespace wob {

// Mean and spread of one value per install, kept as running sums so memory does not grow
// with the number of installs.
struct RunningStat {
  int64_t n = 0;
  double mean = 0;
  double m2 = 0;  // sum of squared distances from the mean

  void Add(double x);
  void Merge(const RunningStat& other);
  double Variance() const { return n > 1 ? m2 / static_cast<double>(n - 1) : 0; }
};

struct StageCounts {
  int64_t starts = 0, clears = 0, fails = 0, restarts = 0;
};

// Revenue is kept per ad format, in AdFormat's order, and last for ad units of no known format.
constexpr int kRevenueKinds = 3 + 1;
constexpr int kOtherRevenue = kRevenueKinds - 1;
// "interstitial", "rewarded", "banner" or "other".
const char* RevenueKindName(int kind);

struct AdCounts {
  int64_t interstitialsShown = 0;   // "Watch_Inste" with an ad ready, clears and restarts
  int64_t interstitialsMissed = 0;  // "Watch_Inste" with none ready
  int64_t restartShown = 0;         // of the shown, those asked for by a restart
  int64_t rewardedOffers = 0;       // "Watch_Reward", ready or not
  int64_t rewardedShown = 0;
  int64_t rewardedTaken = 0;  // "Get_Skin_ByReward": watched to the end
  double revenue[kRevenueKinds] = {};
  int64_t revenueReports = 0;

  double Revenue() const;
};

// The funnel of one segment (or of everyone): counts per shown level, ads and revenue.
struct SegmentFunnel {
  std::map<int, StageCounts> stages;
  AdCounts ads;
  int64_t installs = 0;
  RunningStat revenuePerInstall;

  StageCounts Totals() const;
  void Merge(const SegmentFunnel& other);
};

struct SkippedFile {
  std::string file, reason;
};

// Everything read from a set of analytics files.
struct Funnel {
  SegmentFunnel all;
  std::map<std::string, SegmentFunnel> segments;
  int files = 0;
  int64_t ignoredRows = 0;  // events whose level or segment is out of any sane range
  std::vector<SkippedFile> skipped;
};

// Ad unit ids of the build, to tell revenue reports apart by format.
struct AdUnits {
  std::string interstitial, rewarded, banner;
  // The revenue kind of an ad unit: its format's index, or kOtherRevenue.
  int KindOf(const std::string& unit) const;
};

// Adds one install's analytics file (events, event_params, attribution_ad_revenue) to
// `funnel`. A file that is not such a database is named in `funnel.skipped` and left out.
void ReadFunnelFile(const std::string& path, const AdUnits& units, Funnel& funnel);

}  // namespace wob
