// Hostile numbers through every conversion: NaN, infinities, huge values,
// random bit patterns and random field bytes never leave a result range,
// never crash and never read outside a field.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "model/FixedText.h"
#include "model/Units.h"

namespace KTV_SUITE_ID {

namespace {

// Next picks evenly from four sources: named special values (NaN, infinities, extremes,
// subnormals, signed zeros and table ends), raw 64-bit patterns read as doubles, a uniform ±1e6
// range, and a plausible -40..25000 range.
class HostileDoubles {
public:
  explicit HostileDoubles(unsigned seed) : m_rng(seed) {}
  double Next() {
    static const double kSpecial[] = {std::nan(""), INFINITY, -INFINITY, DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, 4.9e-324,
                                      0.0,          -0.0,     1e300,     -1e300,  19.7,     20000.0, 0.05,     3.0};
    switch (std::uniform_int_distribution<int>(0, 3)(m_rng)) {
      case 0: return kSpecial[std::uniform_int_distribution<size_t>(0, std::size(kSpecial) - 1)(m_rng)];
      case 1: return std::bit_cast<double>(std::uniform_int_distribution<std::uint64_t>()(m_rng));
      case 2: return std::uniform_real_distribution<double>(-1e6, 1e6)(m_rng);
      default: return std::uniform_real_distribution<double>(-40, 25000)(m_rng);
    }
  }
  int NextInt() {
    // One draw in three takes a named integer. These include INT_MIN, INT_MAX and the delay codes
    // 259, 260 and 960, which sit on and past the code range.
    static const int kSpecial[] = {INT_MIN, INT_MAX, -1, 0, 1, 2, 3, 259, 260, 960};
    if (std::uniform_int_distribution<int>(0, 2)(m_rng) == 0)
      return kSpecial[std::uniform_int_distribution<size_t>(0, std::size(kSpecial) - 1)(m_rng)];
    return std::uniform_int_distribution<int>(-100000, 100000)(m_rng);
  }
  // Other draws come from this same seeded stream, so a failing run can be repeated.
  std::mt19937& Rng() { return m_rng; }

private:
  std::mt19937 m_rng;
};

TEST(UnitsProperty, ConversionsStayInTheirRanges) {
  HostileDoubles in(424242);
  for (int i = 0; i < 200000; ++i) {
    const double v = in.Next();
    const int n = in.NextInt(), m = in.NextInt();
    int index = FreqToIndex(v);
    ASSERT_TRUE(index >= 0 && index <= 240) << v;
    int bw = QToBwCode(v);
    ASSERT_TRUE(bw >= 0 && bw <= 295) << v;
    bw = OctavesToBwCode(v);
    ASSERT_TRUE(bw >= 0 && bw <= 295) << v;
    int gain = EqDbToGainCode(v);
    ASSERT_TRUE(gain >= 0 && gain <= 400) << v;
    int hz = XToFreq(n, m);
    ASSERT_TRUE(hz >= 20 && hz <= 20000) << n << " " << m;
    ASSERT_TRUE(std::isfinite(BwCodeToQ(n)));
    ASSERT_TRUE(std::isfinite(BwCodeToOctaves(n)));
    ASSERT_TRUE(std::isfinite(YToDb(n, m)));
    (void)DbToY(v, m);
    (void)FreqToX(v, m);
    // Taking fabs(v) + 1 keeps the frequency at 1 or more, so the logarithm is defined. A NaN or
    // infinite v is exempt.
    ASSERT_TRUE(std::isfinite(FreqToXExact(std::fabs(v) + 1, m)) || !std::isfinite(v));
    int cm = StepDelayCm(n, m), inch = StepDelayInch(n, m);
    ASSERT_TRUE(cm >= 0 && cm <= 259) << n << " " << m;
    ASSERT_TRUE(inch >= 0 && inch <= 259) << n << " " << m;
    ASSERT_LE(RatioIndexForSpin(n), 191);
  }
}

TEST(UnitsProperty, NumberTextsReadBack) {
  HostileDoubles in(99);
  for (int i = 0; i < 50000; ++i) {
    const double v = in.Next();
    const int decimals = std::uniform_int_distribution<int>(-3, 20)(in.Rng());
    std::string text = FormatDecimal(v, decimals);
    // Every value is formatted so formatting itself is exercised. Only finite values up to 1e300
    // in magnitude are read back.
    if (!std::isfinite(v) || std::fabs(v) > 1e300) continue;
    double back = 0;
    ASSERT_TRUE(ParseDecimal(text, back)) << text;
    // Decimals below 0 count as 0 places and above 17 as 17. The bound is half a unit in the last
    // place, plus relative double error and a tiny absolute term for values near zero.
    int places = std::clamp(decimals, 0, 17);
    ASSERT_LE(std::fabs(back - v), 0.5 * std::pow(10.0, -places) + std::fabs(v) * 1e-15 + 1e-300) << text;
  }
}

TEST(UnitsProperty, RandomTextsAndFieldsNeverCrash) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255), len(0, 24);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    // Random bytes are mostly not valid UTF-8, which exercises the parser's refusal path.
    for (int k = len(rng); k > 0; --k) text.push_back(static_cast<char>(byte(rng)));
    double value = 0;
    (void)ParseDecimal(text, value);

    // Exactly sized heap copies, so a read past the field is a sanitizer report.
    const int size = std::max(1, len(rng));
    std::vector<BYTE> field(static_cast<size_t>(size));
    for (auto& b : field) b = static_cast<BYTE>(byte(rng));
    std::string name = BytesToString(field.data(), size);
    std::string all = BytesToStringAll(field.data(), size);
    // What was read encodes back within the field.
    ASSERT_TRUE(TextFitsField(name, size)) << "read from " << size << " bytes";
    // TextFitsField needs room for a terminating zero. BytesToStringAll may use all size bytes
    // without one, so its text is checked against size + 1.
    ASSERT_TRUE(TextFitsField(all, size + 1));

    // The 0xA5 fill shows whether a refused write touched the field. A successful write must end
    // the field with a zero byte.
    std::vector<BYTE> dest(static_cast<size_t>(size), 0xA5);
    if (WriteTextField(dest.data(), size, text)) {
      ASSERT_EQ(dest.back(), 0);
    } else {
      ASSERT_EQ(dest, std::vector<BYTE>(static_cast<size_t>(size), 0xA5));
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
