// Each of our elementary functions against the C library's, on the spread of arguments the
// game gives it: angles of a few turns, cosines of contact angles, damping factors to a
// fraction of a step, directions on the ground.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "maths/Maths.h"

namespace wob::math {
namespace {

constexpr int kArguments = 4096;

// Uniform in [lo, hi), the same on every run.
std::vector<float> Spread(float lo, float hi, uint64_t seed) {
  std::vector<float> v(kArguments);
  for (float& x : v) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    x = lo + (hi - lo) * static_cast<float>(seed >> 40) * 0x1p-24f;
  }
  return v;
}

struct Unary {
  const char* name;
  float (*ours)(float);
  float (*libm)(float);
  float lo, hi;
};

struct Binary {
  const char* name;
  float (*ours)(float, float);
  float (*libm)(float, float);
  float lo1, hi1, lo2, hi2;
};

const Unary kUnary[] = {
    {"Sin", Sin, ::sinf, -20, 20},
    {"Cos", Cos, ::cosf, -20, 20},
    {"Tan", Tan, ::tanf, -1.5f, 1.5f},
    {"Asin", Asin, ::asinf, -1, 1},
    {"Acos", Acos, ::acosf, -1, 1},
    {"Atan", Atan, ::atanf, -10, 10},
    {"Exp", Exp, ::expf, -20, 5},
    {"Exp2", Exp2, ::exp2f, -10, 10},
    {"Log", Log, ::logf, 1e-3f, 1e3f},
    {"Log2", Log2, ::log2f, 1e-3f, 1e3f},
    {"Log10", Log10, ::log10f, 1e-3f, 1e3f},
};

const Binary kBinary[] = {
    {"Atan2", Atan2, ::atan2f, -10, 10, -10, 10},
    // A velocity kept per second, to the power of the step rate.
    {"PowDamping", Pow, ::powf, 0.5f, 1, 1, 120},
    {"Pow", Pow, ::powf, 0, 4, -4, 4},
    {"Hypot", Hypot, ::hypotf, -100, 100, -100, 100},
};

// Four sums, so that adding up the results is not the chain that sets the pace.
void RunUnary(benchmark::State& state, float (*f)(float), std::vector<float> in) {
  for (auto _ : state) {
    float sum[4] = {};
    for (int i = 0; i < kArguments; i += 4) {
      for (int j = 0; j < 4; ++j) sum[j] += f(in[i + j]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kArguments);
}

void RunBinary(benchmark::State& state, float (*f)(float, float), std::vector<float> a,
               std::vector<float> b) {
  for (auto _ : state) {
    float sum[4] = {};
    for (int i = 0; i < kArguments; i += 4) {
      for (int j = 0; j < 4; ++j) sum[j] += f(a[i + j], b[i + j]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kArguments);
}

// Ours and the C library's side by side: BM_Sin/ours, BM_Sin/libm, ...
const bool kRegistered = [] {
  for (const Unary& u : kUnary) {
    auto in = Spread(u.lo, u.hi, 1);
    for (auto [who, f] : {std::pair{"ours", u.ours}, std::pair{"libm", u.libm}}) {
      benchmark::RegisterBenchmark((std::string("BM_") + u.name + "/" + who).c_str(), RunUnary, f,
                                   in);
    }
  }
  for (const Binary& b : kBinary) {
    auto a = Spread(b.lo1, b.hi1, 1), c = Spread(b.lo2, b.hi2, 2);
    for (auto [who, f] : {std::pair{"ours", b.ours}, std::pair{"libm", b.libm}}) {
      benchmark::RegisterBenchmark((std::string("BM_") + b.name + "/" + who).c_str(), RunBinary, f,
                                   a, c);
    }
  }
  return true;
}();

}  // namespace
}  // namespace wob::math

BENCHMARK_MAIN();
