/*
 * Compares two segments on a rate or a mean. Each public function works out both values and the
 * standard error of their difference, and Around builds the interval.
 */
#include "app/Interval.h"

#include <cmath>

namespace wob {
namespace {

constexpr double kZ95 = 1.959964;

Difference Around(const std::string& measure, double a, double b, double se, bool known) {
  Difference d;
  d.measure = measure;
  d.a = a;
  d.b = b;
  d.diff = b - a;
  // When unknown, low and high stay 0 and Significant() is false.
  d.known = known && std::isfinite(se);
  if (d.known) {
    d.low = d.diff - kZ95 * se;
    d.high = d.diff + kZ95 * se;
  }
  return d;
}

}  // namespace

Difference ProportionDifference(const std::string& measure, int64_t hitsA, int64_t totalA,
                                int64_t hitsB, int64_t totalB) {
  const double pa = totalA > 0 ? static_cast<double>(hitsA) / static_cast<double>(totalA) : 0;
  const double pb = totalB > 0 ? static_cast<double>(hitsB) / static_cast<double>(totalB) : 0;
  const bool known = totalA > 0 && totalB > 0;
  // Example: 50 of 100 against 60 of 100 gives se 0.07, so the difference 0.1 spans about -0.037
  // to 0.237 and is not significant.
  const double se = known ? std::sqrt(pa * (1 - pa) / static_cast<double>(totalA) +
                                      pb * (1 - pb) / static_cast<double>(totalB))
                          : 0;
  return Around(measure, pa, pb, se, known);
}

Difference MeanDifference(const std::string& measure, const RunningStat& a, const RunningStat& b) {
  // A single value shows no spread, so each side needs two.
  const bool known = a.n > 1 && b.n > 1;
  const double se = known ? std::sqrt(a.Variance() / static_cast<double>(a.n) +
                                      b.Variance() / static_cast<double>(b.n))
                          : 0;
  return Around(measure, a.mean, b.mean, se, known);
}

}  // namespace wob
