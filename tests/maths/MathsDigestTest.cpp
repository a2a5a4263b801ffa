#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "maths/BulletMaths.h"
#include "maths/Maths.h"

namespace wob::math {
namespace {

// A hash of every result of a sweep, up to a million arguments a function: the natively built game
// and the WebAssembly one gave these same digests, so a change to any result anywhere (a
// coefficient, a rounding, a compiler flag) shows here before it splits the two builds.
uint64_t Mix(uint64_t h, float v) {
  return (h ^ std::bit_cast<uint32_t>(v)) * 0x100000001b3ull;
}
constexpr uint64_t kStart = 0xcbf29ce484222325ull;

// Every 4099th float bit pattern: NaNs, infinities, denormals and all.
uint64_t SweepDigest(float (*f)(float)) {
  uint64_t h = kStart;
  for (uint64_t b = 0; b < (1ull << 32); b += 4099) {
    h = Mix(h, f(std::bit_cast<float>(static_cast<uint32_t>(b))));
  }
  return h;
}

// Pairs of random bit patterns; for Pow every other one a base in [0, 8) to a power in
// [-16, 16), where the results are mostly ordinary numbers.
uint64_t PairDigest(float (*f)(float, float), bool ordinary, int pairs = 1000000) {
  uint64_t h = kStart, s = 1;
  auto next = [&s] {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(s >> 32);
  };
  for (int i = 0; i < pairs; ++i) {
    uint32_t a = next(), c = next();
    float x = std::bit_cast<float>(a), y = std::bit_cast<float>(c);
    if (ordinary && (i & 1)) {
      x = static_cast<float>(a >> 8) * 0x1p-21f;
      y = static_cast<float>(static_cast<int>(c >> 8) - (1 << 23)) * 0x1p-19f;
    }
    h = Mix(h, f(x, y));
  }
  return h;
}

struct Digest {
  const char* name;
  uint64_t (*run)();
  uint64_t expected;
};

class Digests : public ::testing::TestWithParam<Digest> {};

TEST_P(Digests, MatchTheOnesBothBuildsGave) {
  EXPECT_EQ(GetParam().run(), GetParam().expected)
      << GetParam().name << std::hex << ": now 0x" << GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(
    Maths, Digests,
    ::testing::Values(
        Digest{"Sin", [] { return SweepDigest(Sin); }, 0xa56710bb4f188c28ull},
        Digest{"Cos", [] { return SweepDigest(Cos); }, 0xe220e47a8e0f4f80ull},
        Digest{"Tan", [] { return SweepDigest(Tan); }, 0x032d1d117c382a98ull},
        Digest{"Asin", [] { return SweepDigest(Asin); }, 0xbd450314d5987b63ull},
        Digest{"Acos", [] { return SweepDigest(Acos); }, 0x58752c4715886fcdull},
        Digest{"Atan", [] { return SweepDigest(Atan); }, 0xd2033d2624e9cf34ull},
        Digest{"Exp", [] { return SweepDigest(Exp); }, 0xe26ee38c88f0da64ull},
        Digest{"Exp2", [] { return SweepDigest(Exp2); }, 0xe1bb75bc492f5290ull},
        Digest{"Log", [] { return SweepDigest(Log); }, 0x7c8959df3a6a7a51ull},
        Digest{"Log2", [] { return SweepDigest(Log2); }, 0xced2b25a59f2caf2ull},
        Digest{"Log10", [] { return SweepDigest(Log10); }, 0xf8997ea7e41e96f3ull},
        Digest{"Atan2", [] { return PairDigest(Atan2, false); }, 0x6b7b7a78f10b4ec8ull},
        Digest{"Pow", [] { return PairDigest(Pow, true); }, 0xfe599f347c215305ull},
        Digest{"Hypot", [] { return PairDigest(Hypot, false); }, 0xd93592b4879c9136ull},
        Digest{"Fmod", [] { return PairDigest(wob_fmodf, false, 50000); }, 0xfeefec01172abf58ull},
        Digest{"SinCos",
               [] {
                 uint64_t h = kStart;
                 for (uint64_t b = 0; b < (1ull << 32); b += 4099) {
                   float s, c;
                   SinCos(std::bit_cast<float>(static_cast<uint32_t>(b)), s, c);
                   h = Mix(Mix(h, s), c);
                 }
                 return h;
               },
               0x511101c96fc5d2d5ull}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace wob::math
