/*
 * Pins results of the float maths functions at special values and at ordinary arguments, down to
 * the last bit. Case and Golden rows share one function shape of two floats, so a single test body
 * serves functions of one and of two arguments; UNARY adapts the former. Both compare bit patterns
 * through Bits, the first against a float and the second against a raw pattern. The remaining
 * tests compare functions with each other: mirrored arguments, SinCos against Sin and Cos, and the
 * C names against the C++ ones.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "maths/BulletMaths.h"
#include "maths/Maths.h"

namespace wob::math {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// The one NaN the tables expect. As results are compared by their bits, a NaN with another sign or
// payload fails.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();
// The smallest positive float, 2^-149. Multiples of it, such as 3 * kTiny, are exact.
constexpr float kTiny = std::numeric_limits<float>::denorm_min();
// Used as an argument, so that a function which merely hands its NaN input back gives these bits
// instead of those of kNaN and fails.
const float kOtherNaN = std::bit_cast<float>(0xffc00123u);  // negative, with a payload

// Comparing with == would not do: it calls -0 and +0 equal, and a NaN unequal even to itself.
uint32_t Bits(float x) {
  return std::bit_cast<uint32_t>(x);
}

// A case's function takes (a, b); the unary ones ignore b.
struct Case {
  const char* what;
  // A plain function pointer: Atan2, Hypot and Pow fit as they are, and the lambdas from UNARY
  // convert to it because they capture nothing.
  float (*f)(float, float);
  float a, b;
  float expected;  // compared bit for bit: the sign of a zero counts, every NaN is kNaN
};

// Wraps a function of one argument as one of two that drops the second; the rows then give b as 0.
#define UNARY(fn) [](float a, float) { return fn(a); }

// Has no state of its own. Several tables instantiate it, and the prefix of each keeps their test
// names apart.
class EdgeValues : public ::testing::TestWithParam<Case> {};

TEST_P(EdgeValues, MatchBitForBit) {
  const Case& c = GetParam();
  float got = c.f(c.a, c.b);
  // Hexfloat prints the value exactly, so two neighbouring floats that look alike in decimal can
  // be told apart in the message.
  EXPECT_EQ(Bits(got), Bits(c.expected))
      << c.what << ": got " << std::hexfloat << got << ", want " << c.expected;
}

// The constant 0x1.921fb6p+0f is the float nearest to pi/2; the same digits with p+1 give pi, and
// with p-1 pi/4. The arguments 1.0000001f and -1.0000001f are the first floats outside the domain
// of asin and acos, so the NaN has to begin right there. For an odd function the sign of a zero
// argument must survive, while cos of either zero is 1.
INSTANTIATE_TEST_SUITE_P(
    Trig, EdgeValues,
    ::testing::Values(
        Case{"sin +0", UNARY(Sin), 0.0f, 0, 0.0f}, Case{"sin -0", UNARY(Sin), -0.0f, 0, -0.0f},
        Case{"sin of a denormal is itself", UNARY(Sin), -kTiny, 0, -kTiny},
        Case{"sin inf", UNARY(Sin), kInf, 0, kNaN}, Case{"sin -inf", UNARY(Sin), -kInf, 0, kNaN},
        Case{"sin NaN", UNARY(Sin), kOtherNaN, 0, kNaN}, Case{"cos -0", UNARY(Cos), -0.0f, 0, 1.0f},
        Case{"cos inf", UNARY(Cos), kInf, 0, kNaN}, Case{"tan -0", UNARY(Tan), -0.0f, 0, -0.0f},
        Case{"tan NaN", UNARY(Tan), kNaN, 0, kNaN}, Case{"asin -0", UNARY(Asin), -0.0f, 0, -0.0f},
        Case{"asin 1", UNARY(Asin), 1.0f, 0, 0x1.921fb6p+0f},
        Case{"asin past 1", UNARY(Asin), 1.0000001f, 0, kNaN},
        Case{"asin -inf", UNARY(Asin), -kInf, 0, kNaN}, Case{"acos 1", UNARY(Acos), 1.0f, 0, 0.0f},
        Case{"acos -1", UNARY(Acos), -1.0f, 0, 0x1.921fb6p+1f},
        Case{"acos past -1", UNARY(Acos), -1.0000001f, 0, kNaN},
        Case{"acos NaN", UNARY(Acos), kOtherNaN, 0, kNaN},
        Case{"atan -0", UNARY(Atan), -0.0f, 0, -0.0f},
        Case{"atan inf", UNARY(Atan), kInf, 0, 0x1.921fb6p+0f},
        Case{"atan -inf", UNARY(Atan), -kInf, 0, -0x1.921fb6p+0f},
        Case{"atan NaN", UNARY(Atan), kOtherNaN, 0, kNaN}));

// atan2(y, x): the sign of a zero x says which side the point is on.
INSTANTIATE_TEST_SUITE_P(Atan2, EdgeValues,
                         ::testing::Values(Case{"+0, +0", Atan2, 0.0f, 0.0f, 0.0f},
                                           Case{"-0, +0", Atan2, -0.0f, 0.0f, -0.0f},
                                           Case{"+0, -0", Atan2, 0.0f, -0.0f, 0x1.921fb6p+1f},
                                           Case{"-0, -0", Atan2, -0.0f, -0.0f, -0x1.921fb6p+1f},
                                           Case{"+0, -1", Atan2, 0.0f, -1.0f, 0x1.921fb6p+1f},
                                           Case{"-0, 1", Atan2, -0.0f, 1.0f, -0.0f},
                                           Case{"1, +0", Atan2, 1.0f, 0.0f, 0x1.921fb6p+0f},
                                           Case{"-1, -0", Atan2, -1.0f, -0.0f, -0x1.921fb6p+0f},
                                           Case{"inf, inf", Atan2, kInf, kInf, 0x1.921fb6p-1f},
                                           Case{"inf, -inf", Atan2, kInf, -kInf, 0x1.2d97c8p+1f},
                                           Case{"-inf, -inf", Atan2, -kInf, -kInf, -0x1.2d97c8p+1f},
                                           Case{"-inf, 5", Atan2, -kInf, 5.0f, -0x1.921fb6p+0f},
                                           Case{"5, -inf", Atan2, 5.0f, -kInf, 0x1.921fb6p+1f},
                                           Case{"-5, inf", Atan2, -5.0f, kInf, -0.0f},
                                           Case{"max, tiny", Atan2, kMax, kTiny, 0x1.921fb6p+0f},
                                           Case{"tiny, max", Atan2, kTiny, kMax, 0.0f},
                                           Case{"-tiny, -max", Atan2, -kTiny, -kMax,
                                                -0x1.921fb6p+1f},
                                           Case{"1, 1", Atan2, 1.0f, 1.0f, 0x1.921fb6p-1f},
                                           Case{"NaN, 0", Atan2, kOtherNaN, 0.0f, kNaN},
                                           Case{"inf, NaN", Atan2, kInf, kNaN, kNaN}));

// Several rows sit on either side of a limit. The logarithm of the largest float is about
// 88.722839, so 88.72283f stays finite and its neighbour 88.72284f overflows. At the lower end
// 2^-150 lies halfway between 0 and 2^-149, and the tie goes to the even one, 0; e^-104 is just
// under half of 2^-149 and also becomes 0. For hypot, the squares of the denormals would vanish in
// float arithmetic, yet 3, 4 and 5 units must come out exactly, and an infinity wins over a NaN.
INSTANTIATE_TEST_SUITE_P(
    ExpLog, EdgeValues,
    ::testing::Values(
        Case{"exp 0", UNARY(Exp), -0.0f, 0, 1.0f}, Case{"exp -inf", UNARY(Exp), -kInf, 0, 0.0f},
        Case{"exp inf", UNARY(Exp), kInf, 0, kInf},
        Case{"exp just past the largest float", UNARY(Exp), 88.72284f, 0, kInf},
        Case{"exp of the last finite", UNARY(Exp), 88.72283f, 0, 0x1.ffff08p+127f},
        Case{"exp to the smallest denormal", UNARY(Exp), -103.27893f, 0, kTiny},
        Case{"exp past the smallest denormal", UNARY(Exp), -104.0f, 0, 0.0f},
        Case{"exp NaN", UNARY(Exp), kOtherNaN, 0, kNaN},
        Case{"exp2 10", UNARY(Exp2), 10.0f, 0, 1024.0f},
        Case{"exp2 -149", UNARY(Exp2), -149.0f, 0, kTiny},
        Case{"exp2 -150 rounds to even", UNARY(Exp2), -150.0f, 0, 0.0f},
        Case{"exp2 127", UNARY(Exp2), 127.0f, 0, 0x1p127f},
        Case{"exp2 128", UNARY(Exp2), 128.0f, 0, kInf},
        Case{"exp2 -0.5", UNARY(Exp2), -0.5f, 0, 0x1.6a09e6p-1f},
        Case{"log 1", UNARY(Log), 1.0f, 0, 0.0f}, Case{"log +0", UNARY(Log), 0.0f, 0, -kInf},
        Case{"log -0", UNARY(Log), -0.0f, 0, -kInf}, Case{"log -1", UNARY(Log), -1.0f, 0, kNaN},
        Case{"log -inf", UNARY(Log), -kInf, 0, kNaN}, Case{"log inf", UNARY(Log), kInf, 0, kInf},
        Case{"log tiny", UNARY(Log), kTiny, 0, -0x1.9d1da0p+6f},
        Case{"log2 of the smallest denormal", UNARY(Log2), kTiny, 0, -149.0f},
        Case{"log2 of 2^100", UNARY(Log2), 0x1p100f, 0, 100.0f},
        Case{"log2 of 0.125", UNARY(Log2), 0.125f, 0, -3.0f},
        Case{"log2 NaN", UNARY(Log2), kOtherNaN, 0, kNaN},
        Case{"log10 1000", UNARY(Log10), 1000.0f, 0, 3.0f},
        Case{"log10 1e-10", UNARY(Log10), 1e-10f, 0, -10.0f},
        Case{"log10 -0", UNARY(Log10), -0.0f, 0, -kInf},
        Case{"hypot 3, 4", Hypot, 3.0f, -4.0f, 5.0f},
        Case{"hypot past the largest float", Hypot, kMax, kMax, kInf},
        Case{"hypot of denormals", Hypot, 3 * kTiny, 4 * kTiny, 5 * kTiny},
        Case{"hypot NaN, inf", Hypot, kNaN, -kInf, kInf},
        Case{"hypot 1, NaN", Hypot, 1.0f, kNaN, kNaN}));

// An exponent of zero or a base of 1 gives 1 even beside a NaN, so those checks have to come
// before NaN is passed on. A negative base needs a whole exponent, and its sign survives only when
// that is odd: -2 to 127 is negative, to 128 it is +inf, to 0.5 it is NaN. Floats from 2^24 up are
// all even whole numbers, so 2^25 gives a positive result. Infinite exponents count as even too,
// which is why the rows with bases of -2 and -0.5 expect no minus sign.
INSTANTIATE_TEST_SUITE_P(
    Pow, EdgeValues,
    ::testing::Values(
        Case{"x^0 even for NaN", Pow, kNaN, -0.0f, 1.0f},
        Case{"1^y even for NaN", Pow, 1.0f, kNaN, 1.0f}, Case{"1^inf", Pow, 1.0f, kInf, 1.0f},
        Case{"-1^inf", Pow, -1.0f, -kInf, 1.0f}, Case{"NaN^1", Pow, kOtherNaN, 1.0f, kNaN},
        Case{"2^NaN", Pow, 2.0f, kNaN, kNaN}, Case{"0.5^inf", Pow, 0.5f, kInf, 0.0f},
        Case{"0.5^-inf", Pow, -0.5f, -kInf, kInf}, Case{"2^inf", Pow, -2.0f, kInf, kInf},
        Case{"2^-inf", Pow, 2.0f, -kInf, 0.0f}, Case{"-0^-3", Pow, -0.0f, -3.0f, -kInf},
        Case{"-0^-2", Pow, -0.0f, -2.0f, kInf}, Case{"-0^-0.5", Pow, -0.0f, -0.5f, kInf},
        Case{"-0^3", Pow, -0.0f, 3.0f, -0.0f}, Case{"-0^4", Pow, -0.0f, 4.0f, 0.0f},
        Case{"+0^3", Pow, 0.0f, 3.0f, 0.0f}, Case{"-inf^3", Pow, -kInf, 3.0f, -kInf},
        Case{"-inf^-3", Pow, -kInf, -3.0f, -0.0f}, Case{"-inf^0.5", Pow, -kInf, 0.5f, kInf},
        Case{"inf^-1", Pow, kInf, -1.0f, 0.0f}, Case{"-2^0.5", Pow, -2.0f, 0.5f, kNaN},
        Case{"-2^3", Pow, -2.0f, 3.0f, -8.0f}, Case{"-2^-2", Pow, -2.0f, -2.0f, 0.25f},
        Case{"-3^(2^25), an even power", Pow, -3.0f, 0x1p25f, kInf},
        Case{"-0.5^(2^25)", Pow, -0.5f, 0x1p25f, 0.0f},
        Case{"-2^127", Pow, -2.0f, 127.0f, -0x1p127f}, Case{"-2^128", Pow, -2.0f, 128.0f, kInf},
        Case{"-2^-149", Pow, -2.0f, -149.0f, -kTiny}, Case{"10^2", Pow, 10.0f, 2.0f, 100.0f},
        Case{"x^1", Pow, 0x1.234566p-100f, 1.0f, 0x1.234566p-100f},
        Case{"x^0.5", Pow, 0.25f, 0.5f, 0.5f}, Case{"x^-1", Pow, 8.0f, -1.0f, 0.125f}));

// Mirrored arguments must give the same bits apart from the sign, which holds only if both signs
// go through the same reduction and rounding.
TEST(MathsSymmetry, OddAndEvenFunctionsMirrorExactly) {
  // The arguments run from one far below 1, where sin x rounds to x, through the floats nearest to
  // pi/4 and pi, up to 1e30, where neighbouring floats lie many whole turns apart.
  for (float x : {1e-20f, 0.3f, 0.7853982f, 2.0f, 3.1415927f, 1e4f, 5e5f, 3e7f, 1e30f}) {
    EXPECT_EQ(Bits(Sin(-x)), Bits(-Sin(x))) << x;
    EXPECT_EQ(Bits(Cos(-x)), Bits(Cos(x))) << x;
    EXPECT_EQ(Bits(Tan(-x)), Bits(-Tan(x))) << x;
    EXPECT_EQ(Bits(Atan(-x)), Bits(-Atan(x))) << x;
    float s, c;
    // SinCos has to agree to the bit with Sin and Cos called separately, so that a caller may swap
    // one form for the other without changing a result.
    SinCos(-x, s, c);
    EXPECT_EQ(Bits(s), Bits(Sin(-x))) << x;
    EXPECT_EQ(Bits(c), Bits(Cos(-x))) << x;
  }
  float s, c;
  SinCos(kNaN, s, c);
  // Checks only that both outputs are NaN, not which NaN bits they hold.
  EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}

// Results pinned to the bit, one for each path through each function (reduction by parts,
// reduction by the bits of 2/pi, each interval of the inverse functions, denormals): a
// change here changes every recorded run, so it has to be on purpose.
struct Golden {
  const char* what;
  float (*f)(float, float);
  float a, b;
  // A raw pattern rather than a float literal, so no decimal conversion comes between the table
  // and the result. For example, -1.5 to the 5th is -7.59375 = -1.8984375 * 2^2, which is
  // 0xc0f30000.
  uint32_t bits;
};

// Separate from EdgeValues because its rows hold the expected result as an integer pattern.
class Goldens : public ::testing::TestWithParam<Golden> {};

TEST_P(Goldens, AreUnchanged) {
  const Golden& g = GetParam();
  // The message prints the new bits in hexadecimal, the same form as the table's last column.
  EXPECT_EQ(Bits(g.f(g.a, g.b)), g.bits) << g.what << std::hex << " got 0x" << Bits(g.f(g.a, g.b));
}

// Small patterns are denormals and count units of 2^-149: Exp of -100 gives 0x1b, or 27 units, and
// Atan2 of 1e-40 and 1 gives 0x116c2, or 71362 units. The Hypot row with 1e30 has squares beyond
// the float range although its result is an ordinary number. Each label repeats the arguments, so
// the two have to be changed together.
INSTANTIATE_TEST_SUITE_P(
    Maths, Goldens,
    ::testing::Values(Golden{"Sin 0.5f", UNARY(Sin), 0.5f, 0, 0x3ef57744},
                      Golden{"Sin 2.0f", UNARY(Sin), 2.0f, 0, 0x3f68c7b7},
                      Golden{"Sin -3.0f", UNARY(Sin), -3.0f, 0, 0xbe1081c3},
                      Golden{"Sin 1000.0f", UNARY(Sin), 1000.0f, 0, 0x3f53ae61},
                      Golden{"Sin 5e5f", UNARY(Sin), 5e5f, 0, 0x3e361962},
                      Golden{"Sin 1e30f", UNARY(Sin), 1e30f, 0, 0xbf4a89b0},
                      Golden{"Sin 0x1.fffffep127f", UNARY(Sin), 0x1.fffffep127f, 0, 0xbf0599b3},
                      Golden{"Cos 0.1f", UNARY(Cos), 0.1f, 0, 0x3f7eb898},
                      Golden{"Cos 4.0f", UNARY(Cos), 4.0f, 0, 0xbf275530},
                      Golden{"Cos 3e7f", UNARY(Cos), 3e7f, 0, 0xbe87e65d},
                      Golden{"Cos 1e38f", UNARY(Cos), 1e38f, 0, 0x3e1655cd},
                      Golden{"Tan 1.5f", UNARY(Tan), 1.5f, 0, 0x41619f6b},
                      Golden{"Tan -0.7f", UNARY(Tan), -0.7f, 0, 0xbf57a036},
                      Golden{"Tan 1e20f", UNARY(Tan), 1e20f, 0, 0x3f5ed890},
                      Golden{"Asin 0.3f", UNARY(Asin), 0.3f, 0, 0x3e9c00ad},
                      Golden{"Asin 0.75f", UNARY(Asin), 0.75f, 0, 0x3f591a99},
                      Golden{"Asin -0.999f", UNARY(Asin), -0.999f, 0, 0xbfc35650},
                      Golden{"Acos 0.2f", UNARY(Acos), 0.2f, 0, 0x3faf49c2},
                      Golden{"Acos 0.9f", UNARY(Acos), 0.9f, 0, 0x3ee6ecfe},
                      Golden{"Acos -0.6f", UNARY(Acos), -0.6f, 0, 0x400db70d},
                      Golden{"Acos -0.99999f", UNARY(Acos), -0.99999f, 0, 0x4048c688},
                      Golden{"Atan 0.2f", UNARY(Atan), 0.2f, 0, 0x3e4a2210},
                      Golden{"Atan 0.6f", UNARY(Atan), 0.6f, 0, 0x3f0a58ef},
                      Golden{"Atan 3.0f", UNARY(Atan), 3.0f, 0, 0x3f9fe0bb},
                      Golden{"Atan -1e10f", UNARY(Atan), -1e10f, 0, 0xbfc90fdb},
                      Golden{"Atan2 1.0f, 2.0f", Atan2, 1.0f, 2.0f, 0x3eed6338},
                      Golden{"Atan2 -3.0f, -0.5f", Atan2, -3.0f, -0.5f, 0xbfde3372},
                      Golden{"Atan2 0.1f, -7.0f", Atan2, 0.1f, -7.0f, 0x404825d0},
                      Golden{"Atan2 1e-40f, 1.0f", Atan2, 1e-40f, 1.0f, 0x000116c2},
                      Golden{"Exp 1.0f", UNARY(Exp), 1.0f, 0, 0x402df854},
                      Golden{"Exp -2.5f", UNARY(Exp), -2.5f, 0, 0x3da81c2e},
                      Golden{"Exp 80.0f", UNARY(Exp), 80.0f, 0, 0x792abbce},
                      Golden{"Exp -100.0f", UNARY(Exp), -100.0f, 0, 0x0000001b},
                      Golden{"Exp2 0.3f", UNARY(Exp2), 0.3f, 0, 0x3f9d9624},
                      Golden{"Exp2 -140.3f", UNARY(Exp2), -140.3f, 0, 0x000001a0},
                      Golden{"Log 2.0f", UNARY(Log), 2.0f, 0, 0x3f317218},
                      Golden{"Log 0.001f", UNARY(Log), 0.001f, 0, 0xc0dd0c55},
                      Golden{"Log 1.0001f", UNARY(Log), 1.0001f, 0, 0x38d1bd51},
                      Golden{"Log 1e-40f", UNARY(Log), 1e-40f, 0, 0xc2b834f2},
                      Golden{"Log2 3.0f", UNARY(Log2), 3.0f, 0, 0x3fcae00d},
                      Golden{"Log2 0.7f", UNARY(Log2), 0.7f, 0, 0xbf03bb12},
                      Golden{"Log10 2.0f", UNARY(Log10), 2.0f, 0, 0x3e9a209b},
                      Golden{"Log10 7e20f", UNARY(Log10), 7e20f, 0, 0x41a6c2c3},
                      Golden{"Pow 0.99f, 0.016f", Pow, 0.99f, 0.016f, 0x3f7ff576},
                      Golden{"Pow 2.5f, 3.3f", Pow, 2.5f, 3.3f, 0x41a48c3b},
                      Golden{"Pow -1.5f, 5.0f", Pow, -1.5f, 5.0f, 0xc0f30000},
                      Golden{"Pow 1.0001f, 20000.0f", Pow, 1.0001f, 20000.0f, 0x40ec812f},
                      Golden{"Pow 0.3f, -60.0f", Pow, 0.3f, -60.0f, 0x7394df54},
                      Golden{"Hypot 1.0f, 1.0f", Hypot, 1.0f, 1.0f, 0x3fb504f3},
                      Golden{"Hypot 1e30f, -1e30f", Hypot, 1e30f, -1e30f, 0x718ecc90}));

// The names the physics library calls are the same functions.
TEST(BulletMaths, CNamesGiveTheSameBits) {
  // Some values are outside a function's domain on purpose: asin and acos of -7.5 and log of -0.9
  // are NaN, and there too both names must give the same bits.
  for (float x : {-7.5f, -0.9f, 0.0f, 0.4f, 1.0f, 3.0f, 2e6f}) {
    EXPECT_EQ(Bits(wob_sinf(x)), Bits(Sin(x)));
    EXPECT_EQ(Bits(wob_cosf(x)), Bits(Cos(x)));
    EXPECT_EQ(Bits(wob_tanf(x)), Bits(Tan(x)));
    EXPECT_EQ(Bits(wob_asinf(x)), Bits(Asin(x)));
    EXPECT_EQ(Bits(wob_acosf(x)), Bits(Acos(x)));
    EXPECT_EQ(Bits(wob_atanf(x)), Bits(Atan(x)));
    // The swept value is y here and x stays at 0.6, so the angle remains within a quarter turn of
    // zero.
    EXPECT_EQ(Bits(wob_atan2f(x, 0.6f)), Bits(Atan2(x, 0.6f)));
    EXPECT_EQ(Bits(wob_expf(x)), Bits(Exp(x)));
    EXPECT_EQ(Bits(wob_logf(x)), Bits(Log(x)));
    // The swept value is the exponent; the base stays positive, so fractional powers such as 0.4
    // are defined.
    EXPECT_EQ(Bits(wob_powf(0.75f, x)), Bits(Pow(0.75f, x)));
  }
  // 7.5 is 3 * 2 + 1.5. The remainder takes the sign of the dividend, so -7.5 leaves -1.5 and not
  // 0.5.
  EXPECT_EQ(wob_fmodf(7.5f, 2.0f), 1.5f);
  EXPECT_EQ(Bits(wob_fmodf(-7.5f, 2.0f)), Bits(-1.5f));
  // The C libraries agree on the remainder but not on the NaN it makes.
  for (auto [x, y] : {std::pair{1.0f, 0.0f}, std::pair{kInf, 2.0f}, std::pair{kOtherNaN, 1.0f},
                      std::pair{1.0f, kOtherNaN}}) {
    // A zero divisor, an infinite dividend and a NaN on either side must each end in the bits of
    // kNaN, even when the NaN passed in has a sign and payload of its own.
    EXPECT_EQ(Bits(wob_fmodf(x, y)), Bits(kNaN)) << x << ", " << y;
  }
}

}  // namespace
}  // namespace wob::math
