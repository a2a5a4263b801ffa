#pragma once

#include <cstdint>
#include <string>

#include "app/Funnel.h"

namespace wob {

// Segment B against segment A on one measure, with a 95 % interval of B - A by the normal
// approximation: two proportions for rates, Welch's standard error for means per install.
struct Difference {
  std::string measure;
  double a = 0, b = 0;
  bool known = false;  // false when either side has too little data for an interval
  double diff = 0, low = 0, high = 0;
  bool Significant() const { return known && (low > 0 || high < 0); }
};

Difference ProportionDifference(const std::string& measure, int64_t hitsA, int64_t totalA,
                                int64_t hitsB, int64_t totalB);
Difference MeanDifference(const std::string& measure, const RunningStat& a, const RunningStat& b);

}  // namespace wob
