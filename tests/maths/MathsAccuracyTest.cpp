#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "maths/Maths.h"

namespace wob::math {
namespace {

// The distance from a float result to the exact value, in units in the last place of a
// float at the exact value; the double functions of the C library stand for the exact value.
double UlpError(float got, double exact) {
  if (std::isnan(exact)) return std::isnan(got) ? 0 : INFINITY;
  // Past the largest float the right answer is an infinity of that sign.
  if (std::fabs(exact) >= 0x1.ffffffp127) {
    return std::isinf(got) && std::signbit(got) == std::signbit(exact) ? 0 : INFINITY;
  }
  if (!std::isfinite(got)) return INFINITY;
  int e;
  std::frexp(exact, &e);
  double ulp = std::ldexp(1.0, std::max(e, -125) - 24);
  return std::fabs(got - exact) / ulp;
}

struct Unary {
  const char* name;
  float (*ours)(float);
  double (*exact)(double);
  float lo, hi;  // the domain swept; both signs of it when lo >= 0
};

// Every function within 1 ulp over its whole domain: a sweep over the float bit patterns
// with a stride that still visits every binade many times.
class UnaryAccuracy : public ::testing::TestWithParam<Unary> {};

TEST_P(UnaryAccuracy, WithinOneUlpOverTheDomain) {
  const Unary& f = GetParam();
  uint32_t from = std::bit_cast<uint32_t>(f.lo), to = std::bit_cast<uint32_t>(f.hi);
  constexpr uint32_t kPoints = 150000;
  uint32_t stride = std::max<uint32_t>(1, (to - from) / kPoints) | 1;
  double worst = 0;
  float worstAt = 0;
  for (uint32_t sign : {0u, 0x80000000u}) {
    for (uint64_t b = from; b <= to; b += stride) {
      float x = std::bit_cast<float>(static_cast<uint32_t>(b) | sign);
      double e = UlpError(f.ours(x), f.exact(x));
      if (e > worst) worst = e, worstAt = x;
    }
  }
  EXPECT_LE(worst, 1.0) << f.name << " at " << std::hexfloat << worstAt;
}

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Maths, UnaryAccuracy,
    ::testing::Values(Unary{"Sin", Sin, [](double x) { return std::sin(x); }, 0, kMax},
                      Unary{"SinNearZero", Sin, [](double x) { return std::sin(x); }, 0, 8},
                      Unary{"Cos", Cos, [](double x) { return std::cos(x); }, 0, kMax},
                      Unary{"CosNearZero", Cos, [](double x) { return std::cos(x); }, 0, 8},
                      Unary{"Tan", Tan, [](double x) { return std::tan(x); }, 0, kMax},
                      Unary{"Asin", Asin, [](double x) { return std::asin(x); }, 0, 1},
                      Unary{"Acos", Acos, [](double x) { return std::acos(x); }, 0, 1},
                      Unary{"Atan", Atan, [](double x) { return std::atan(x); }, 0, kMax},
                      Unary{"Exp", Exp, [](double x) { return std::exp(x); }, 0, 104},
                      Unary{"Exp2", Exp2, [](double x) { return std::exp2(x); }, 0, 150},
                      Unary{"Log", Log, [](double x) { return std::log(x); }, kTiny, kMax},
                      Unary{"LogNearOne", Log, [](double x) { return std::log(x); }, 0.5f, 2.0f},
                      Unary{"Log2", Log2, [](double x) { return std::log2(x); }, kTiny, kMax},
                      Unary{"Log10", Log10, [](double x) { return std::log10(x); }, kTiny, kMax}),
    [](const auto& c) { return std::string(c.param.name); });

// A small generator of its own, so the pairs do not depend on the standard library.
struct Pairs {
  uint64_t state = 0x9e3779b97f4a7c15ull;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 32);
  }
  // Uniform in [lo, hi).
  float In(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(Next() >> 8) * 0x1p-24f;
  }
  // Any finite float, each binade alike.
  float AnyFinite() {
    for (;;) {
      float x = std::bit_cast<float>(Next());
      if (std::isfinite(x)) return x;
    }
  }
};

struct Binary {
  const char* name;
  float (*ours)(float, float);
  double (*exact)(double, double);
  // Draws (a, b) for ours(a, b).
  void (*draw)(Pairs&, float&, float&);
};

class BinaryAccuracy : public ::testing::TestWithParam<Binary> {};

TEST_P(BinaryAccuracy, WithinOneUlp) {
  const Binary& f = GetParam();
  Pairs pairs;
  double worst = 0;
  float worstA = 0, worstB = 0;
  for (int i = 0; i < 200000; ++i) {
    float a, b;
    f.draw(pairs, a, b);
    double e = UlpError(f.ours(a, b), f.exact(a, b));
    if (e > worst) worst = e, worstA = a, worstB = b;
  }
  EXPECT_LE(worst, 1.0) << f.name << " at " << std::hexfloat << worstA << ", " << worstB;
}

INSTANTIATE_TEST_SUITE_P(
    Maths, BinaryAccuracy,
    ::testing::Values(
        Binary{"Atan2", Atan2, [](double y, double x) { return std::atan2(y, x); },
               [](Pairs& p, float& y, float& x) { y = p.AnyFinite(), x = p.AnyFinite(); }},
        Binary{"Atan2OfDirections", Atan2, [](double y, double x) { return std::atan2(y, x); },
               [](Pairs& p, float& y, float& x) { y = p.In(-10, 10), x = p.In(-10, 10); }},
        Binary{"Hypot", Hypot, [](double x, double y) { return std::hypot(x, y); },
               [](Pairs& p, float& x, float& y) { x = p.AnyFinite(), y = p.AnyFinite(); }},
        // Damping and easing powers: a base near one to a fractional exponent.
        Binary{"Pow", Pow, [](double x, double y) { return std::pow(x, y); },
               [](Pairs& p, float& x, float& y) { x = p.In(0, 4), y = p.In(-40, 40); }},
        Binary{"PowNearOne", Pow, [](double x, double y) { return std::pow(x, y); },
               [](Pairs& p, float& x, float& y) { x = p.In(0.98f, 1.02f), y = p.In(-3000, 3000); }},
        // Bases a few ulp from one to huge powers: any rounding left in log2 near 1 shows.
        Binary{"PowNextToOne", Pow, [](double x, double y) { return std::pow(x, y); },
               [](Pairs& p, float& x, float& y) {
                 x = 1 + std::round(p.In(-1000, 1000)) * 0x1p-24f, y = p.In(-1e9f, 1e9f);
               }},
        // Negative bases to whole powers, with results out to the edges of the range.
        Binary{
            "PowOfNegatives", Pow, [](double x, double y) { return std::pow(x, y); },
            [](Pairs& p, float& x, float& y) { x = -p.In(0, 100), y = std::round(p.In(-60, 60)); }},
        Binary{
            "PowAnyFinite", Pow, [](double x, double y) { return std::pow(x, y); },
            [](Pairs& p, float& x, float& y) { x = std::fabs(p.AnyFinite()), y = p.In(-8, 8); }}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace wob::math
