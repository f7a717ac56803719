// The fast number text checked against a plain exact one on generated values.
#include "params/num_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace qvn {
namespace {

// Exact decimal expansion of a finite non-negative double, by schoolbook arithmetic
// in base 10^9: whole digits (no leading zeros, empty for zero) and fraction digits.
struct ExactDecimal {
  // Digits left of the point with leading zeros removed, so a value below 1 gives an empty string.
  std::string whole;
  // All digits right of the point. There are as many as minus the binary exponent when that is
  // negative, and none otherwise.
  std::string fraction;
};

// Multiplies a little-endian base-10^9 number in place. Each limb is below 10^9 and the factor
// here is 2 or 5, so limb * factor + carry stays far inside 64 bits. Any carry left after the last
// limb becomes new high limbs.
void MultiplySmall(std::vector<std::uint32_t>& limbs, std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs) {
    const std::uint64_t t = limb * factor + carry;
    limb = static_cast<std::uint32_t>(t % 1000000000);
    carry = t / 1000000000;
  }
  while (carry) {
    limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000));
    carry /= 1000000000;
  }
}

// Writes limbs from the most significant down, padding each to 9 digits, so the text may start
// with zeros. For example, limbs {5, 0} give nine zeros followed by "000000005". Expand trims
// these zeros later.
std::string LimbsText(const std::vector<std::uint32_t>& limbs) {
  std::string s;
  for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
    std::string part = std::to_string(*it);
    s += std::string(9 - part.size(), '0') + part;
  }
  return s;
}

// frexp gives f in [0.5, 1) with a = f * 2^exponent, so ldexp(f, 53) is the integer mantissa and a
// = mantissa * 2^(exponent - 53). For example, 3 gives f = 0.75 and exponent 2, so the mantissa is
// 3 * 2^51 and e = -51.
ExactDecimal Expand(double a) {
  int exponent;
  const double f = std::frexp(a, &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(f, 53));
  int e = exponent - 53;  // a = mantissa * 2^e
  // The mantissa is below 2^53, which is less than 10^18, so two base-10^9 limbs always hold it.
  std::vector<std::uint32_t> limbs = {static_cast<std::uint32_t>(mantissa % 1000000000),
                                      static_cast<std::uint32_t>(mantissa / 1000000000)};
  std::string digits;
  int fractionDigits = 0;
  if (e >= 0) {
    for (; e > 0; --e) MultiplySmall(limbs, 2);
  } else {
    // A negative exponent is handled by multiplying by 5^-e and placing the point -e digits from
    // the right, because 2^e = 5^-e / 10^-e.
    fractionDigits = -e;  // m * 2^e = m * 5^-e / 10^-e
    for (; e < 0; ++e) MultiplySmall(limbs, 5);
  }
  digits = LimbsText(limbs);
  // Pads so at least one digit stays left of the point. For 0.5 the mantissa is 2^52 and e = -53,
  // so the digits are 5 * 10^52: 53 digits with 53 of them fraction. One "0" is added, and the
  // whole part "0" is then trimmed to empty.
  if (static_cast<int>(digits.size()) <= fractionDigits) {
    digits.insert(0, fractionDigits + 1 - digits.size(), '0');
  }
  ExactDecimal d;
  d.whole = digits.substr(0, digits.size() - fractionDigits);
  d.fraction = digits.substr(digits.size() - fractionDigits);
  // For an all-zero string find_first_not_of returns npos, so the min with size erases the whole
  // string.
  d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size()));
  return d;
}

// FmtNum by the rule as written: at most 15 significant digits, the last one rounded up when
// the rest, as a double enlarged by (1 + 2^-52), is at least one half.
std::string ReferenceFmtNum(int decimals, double value) {
  // NaN of either sign gives "Nan", with no sign.
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // Requests above 15 decimals are treated as 15, and FmtNum's width argument plays no part in
  // this reference.
  decimals = std::clamp(decimals, 0, 15);
  const ExactDecimal x = Expand(std::fabs(value));
  // Digits from exponent `top` down, contiguous.
  const int top = std::max(static_cast<int>(x.whole.size()) - 1, 0);
  std::string digits = (x.whole.empty() ? "0" : x.whole) + x.fraction;
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  int last = -decimals;  // exponent of the last computed digit
  if (firstNonZero != std::string::npos) {
    // Keeps at most 15 significant digits. The first non-zero digit has exponent top -
    // firstNonZero, so the last kept digit is 14 below it unless the decimals end first. For
    // 1234567.123456789 with 9 decimals, last = max(-9, -8) = -8, so the ninth decimal is written
    // as 0. For zero, last stays -decimals.
    last = std::max(last, top - static_cast<int>(firstNonZero) - 14);
  }
  const int keepCount = top - last + 1;
  // When the expansion ends before the last kept position, as with a whole number asked for
  // decimals, zeros fill the gap.
  if (static_cast<int>(digits.size()) < keepCount) digits.append(keepCount - digits.size(), '0');
  std::string kept = digits.substr(0, keepCount);
  // The dropped digits become "0.<rest>0". The final "0" keeps the text a valid number when
  // nothing was dropped, giving a rest of 0, and from_chars rounds the text to the nearest double.
  const std::string rest = "0." + digits.substr(keepCount) + "0";
  double fraction = 0;
  std::from_chars(rest.data(), rest.data() + rest.size(), fraction);
  // Enlarging by 1 + 2^-52 lets a rest about one unit in the last place below one half round up.
  // For example, 1/2 - 2^-54 reaches 0.5, but 1/2 - 3 * 2^-54 stays below it.
  const double enlarged = fraction * (1 + 0x1p-52);
  if (enlarged >= 0.5) {
    int i = static_cast<int>(kept.size()) - 1;
    // The round-up carries through trailing nines. If every kept digit is 9, a leading 1 is added,
    // so "999" becomes "1000" and 999999.9999999999 prints as 1000000.000000000.
    for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      kept.insert(0, 1, '1');
    }
  }
  std::string whole;
  std::string fractionText;
  // last >= 0 means no digit after the point was computed, so zeros fill the rest of the whole
  // part and all requested decimals.
  if (last >= 0) {
    whole = kept + std::string(last, '0');
    fractionText = std::string(decimals, '0');
  } else {
    const int n = -last;
    // Pads so a whole digit precedes the n computed decimals. decimals - n then adds zeros for the
    // requested decimals that were not computed.
    if (static_cast<int>(kept.size()) <= n) kept.insert(0, n + 1 - kept.size(), '0');
    whole = kept.substr(0, kept.size() - n);
    fractionText = kept.substr(kept.size() - n) + std::string(decimals - n, '0');
  }
  // Leading zeros are removed, but the size - 1 cap leaves one digit, so zero prints "0".
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  // signbit is used rather than value < 0, so -0.0 and negatives that round to zero keep their
  // "-", as in "-0" for -0.4.
  std::string text = std::signbit(value) ? "-" : "";
  text += whole;
  if (decimals > 0) text += "." + fractionText;
  return text;
}

// Builds a normal double from a random 52-bit fraction and a binary exponent drawn from [low, high
// - 1], so the magnitude lies in [2^low, 2^high). It is never zero or subnormal. With high 119 the
// values stay just under 10^36.
double RandomMagnitude(std::mt19937_64& rng, int lowExponent, int highExponent) {
  std::uniform_int_distribution<int> exponent(lowExponent, highExponent - 1);
  const std::uint64_t mantissa = rng() & ((1ull << 52) - 1);
  const std::uint64_t bits = (static_cast<std::uint64_t>(exponent(rng) + 1023) << 52) | mantissa;
  return std::bit_cast<double>(bits);
}

TEST(FmtNumExact, MatchesTheExactDecimalRuleOnGeneratedValues) {
  // A fixed seed makes every reported failure repeatable.
  std::mt19937_64 rng(20240611);
  std::uniform_int_distribution<int> anyDecimals(0, 15);
  std::uniform_int_distribution<int> nudge(-3, 3);
  std::uniform_int_distribution<int> coin(0, 1);
  int failures = 0;
  auto check = [&](int decimals, double value) {
    const std::string expected = ReferenceFmtNum(decimals, value);
    const std::string got = FmtNum(CoordWidth, decimals, value);
    // Only the first 20 mismatches are printed. Each shows the value's bit pattern so it can be
    // rebuilt exactly, while failures still counts every mismatch for the final check.
    if (got != expected && ++failures <= 20) {
      ADD_FAILURE() << decimals << " decimals of " << std::bit_cast<std::uint64_t>(value)
                    << ": got " << got << ", expected " << expected;
    }
  };
  auto nudged = [&](double v) {
    // Moves v by |n| representable steps, upward for positive n and toward zero for negative n,
    // then flips the sign on a coin toss.
    for (int n = nudge(rng); n != 0; n += n > 0 ? -1 : 1) {
      v = std::nextafter(v, n > 0 ? INFINITY : 0.0);
    }
    return coin(rng) ? -v : v;
  };
  for (int i = 0; i < 400000; ++i) {
    // Any bit pattern from far below the last decimal up to 10^36.
    const double v = RandomMagnitude(rng, -64, 119);
    check(anyDecimals(rng), coin(rng) ? -v : v);
    // Coordinates with 9 decimals, most of them below 10^6.
    check(CoordDecimals, nudged(RandomMagnitude(rng, -34, 24)));
    // Whole numbers and 6 decimals.
    check(0, nudged(RandomMagnitude(rng, -3, 60)));
    check(6, nudged(RandomMagnitude(rng, -24, 30)));
    // Within a few units in the last place of a half of the last computed digit.
    const int decimals = anyDecimals(rng);
    // The lowest leading exponent, -decimals - 1, puts the first digit just below the last written
    // decimal.
    const int leading = std::uniform_int_distribution<int>(-decimals - 1, 35)(rng);
    const int last = std::max(-decimals, leading - 14);
    std::string half = std::to_string(1 + rng() % 9);
    // Digits run from exponent leading down to last, and the "5" one place below makes an exact
    // decimal half of the last computed digit. For example, 2 decimals and leading 0 give last =
    // -2, so the text is "3" plus two digits plus "5e-3", as in 3.475.
    for (int j = leading; j > last; --j) half += static_cast<char>('0' + rng() % 10);
    half += "5e" + std::to_string(last - 1);
    double nearHalf = 0;
    std::from_chars(half.data(), half.data() + half.size(), nearHalf);
    check(decimals, nudged(nearHalf));
    // Sums of a few powers of two, whose halves are exact.
    const int low = std::uniform_int_distribution<int>(-55, 20)(rng);
    // An odd number of up to 24 bits scaled by 2^low has exactly representable halves, so ties are
    // tested where the exact rest is exactly one half.
    check(decimals, nudged(std::ldexp(static_cast<double>(rng() >> 40 | 1), low)));
  }
  // Powers of ten from 10^-20 to 10^35, their neighbours, five times them and their halves, with
  // decimals up to 16 so the clamp at 15 is reached.
  for (int decimals = 0; decimals <= 16; ++decimals) {
    for (int p = -20; p <= 35; ++p) {
      const double v = std::pow(10.0, p);
      for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, INFINITY), 5 * v, v / 2}) {
        check(decimals, w);
        check(decimals, -w);
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// CoordDigits must succeed exactly for magnitudes below 10^6. Its number must then equal FmtNum's
// coordinate text with the point, the sign and leading zeros removed, so -12.5 becomes
// 12500000000.
TEST(FmtNumExact, CoordDigitsAreTheWrittenDigits) {
  std::mt19937_64 rng(77);
  for (int i = 0; i < 200000; ++i) {
    const double v = (i % 2 ? -1 : 1) * RandomMagnitude(rng, -34, 21);
    std::uint64_t digits = 0;
    const bool small = std::fabs(v) < 1e6;
    ASSERT_EQ(CoordDigits(v, digits), small) << v;
    if (!small) continue;
    std::string text = FmtNum(CoordWidth, CoordDecimals, v);
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    if (text[0] == '-') text.erase(0, 1);
    // One digit is always left, so a zero value compares with to_string(0), which is "0".
    ASSERT_EQ(std::to_string(digits), text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1)));
  }
  std::uint64_t digits = 0;
  EXPECT_FALSE(CoordDigits(NAN, digits));
  // -1e6 itself fails, so the bound is strict.
  EXPECT_FALSE(CoordDigits(-1e6, digits));
}

// ParseNum as written: the grammar as a pattern, the exact value, then the 9-decimal rounding.
double ReferenceParseNum(std::string text) {
  // The trim set is passed with an explicit length of 9 because it starts with a NUL that would
  // otherwise end it. Text made only of these characters reads as 0.
  const auto first = text.find_first_not_of(std::string("\0 \t\r\n\v\f\x01\x1f", 9));
  if (first == std::string::npos) return 0;
  text = text.substr(first, text.find_last_not_of(std::string("\0 \t\r\n\v\f\x01\x1f", 9)) + 1 - first);
  // An optional sign is followed by digits with an optional point and more digits, or by a point
  // and at least one digit, then an optional exponent with at least one digit. So "5." and ".5"
  // match while ".", "1e" and "e5" do not.
  static const std::regex grammar(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
  // The 255-character limit applies after trimming, so whitespace around a 255-character number
  // does not count against it.
  if (text.size() > 255 || !std::regex_match(text, grammar)) return 0;
  const bool negative = text[0] == '-';
  // The sign is removed because from_chars does not accept a leading "+". The sign is applied
  // again after conversion.
  if (text[0] == '+' || text[0] == '-') text.erase(0, 1);
  double v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  const double overflow = -9223372036854775808.0 / 1e9;
  if (res.ec == std::errc::result_out_of_range) {
    // An out-of-range result is read as underflow to 0 when the exponent is negative, and as
    // overflow otherwise.
    return text.find("e-") == std::string::npos && text.find("E-") == std::string::npos ? overflow : 0;
  }
  if (negative) v = -v;
  const double p = v * 1e9;
  // The negated comparison also catches infinity. The value in 10^-9 units must fit a signed
  // 64-bit count, and 9223372037 already does not.
  if (!(std::fabs(p) < 0x1p63)) return overflow;
  // With the default rounding mode nearbyint sends ties to even, so "0.0000000025" gives 2e-9.
  // Adding 0.0 turns -0.0 into +0.0.
  return std::nearbyint(p) / 1e9 + 0.0;
}

TEST(ParseNumExact, MatchesTheGrammarAndRoundingOnGeneratedTexts) {
  std::mt19937_64 rng(4242);
  // Digits are repeated so most random texts are digit-heavy. The comma, "x", space and tab are
  // characters the grammar must reject inside a number.
  const std::string alphabet = "0123456789012345678901234567890123456789..++--eE \t,x";
  int failures = 0;
  auto check = [&](const std::string& text) {
    const double expected = ReferenceParseNum(text);
    const double got = ParseNum(text);
    // Bit patterns are compared so that -0.0 where +0.0 is expected also counts as a failure.
    if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(expected) && ++failures <= 20) {
      ADD_FAILURE() << "'" << text << "': got " << got << ", expected " << expected;
    }
  };
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    // Lengths start at 0, so the empty text is covered.
    const int length = std::uniform_int_distribution<int>(0, 9)(rng);
    for (int j = 0; j < length; ++j) text += alphabet[rng() % alphabet.size()];
    check(text);
  }
  // Numbers of up to 25 digits with a period anywhere and small exponents: the fast
  // conversion against the correctly rounded one.
  for (int i = 0; i < 300000; ++i) {
    const int length = std::uniform_int_distribution<int>(1, 25)(rng);
    std::string text = rng() % 4 == 0 ? "-" : "";
    for (int j = 0; j < length; ++j) text += static_cast<char>('0' + rng() % 10);
    const int point = std::uniform_int_distribution<int>(0, length)(rng);
    // Seven times in eight a period goes before the last `point` digits. point 0 gives a trailing
    // period and point == length a leading one.
    if (rng() % 8) text.insert(text.size() - point, 1, '.');
    if (rng() % 3 == 0) text += 'e' + std::to_string(std::uniform_int_distribution<int>(-30, 30)(rng));
    check(text);
  }
}

TEST(ParseNumExact, ReadsBackWhatFmtNumWrites) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 300000; ++i) {
    const double x = (i % 2 ? -1 : 1) * RandomMagnitude(rng, -34, 20);
    if (std::fabs(x) >= 1e6) continue;  // from there on fewer than 9 decimals are computed
    const std::string text = FmtNum(CoordWidth, CoordDecimals, x);
    const double y = ParseNum(text);
    // Nearest 9-decimal value, and its text stands for itself.
    ASSERT_LE(std::fabs(y - x), 5.0000001e-10 + std::fabs(x) * 0x1p-52) << text;
    ASSERT_EQ(ParseNum(FmtNum(CoordWidth, CoordDecimals, y)), y) << text;
    // This check is skipped when x is negative and rounds to zero. x's text keeps "-" but y is
    // +0.0, so y's text has no sign.
    if (y != 0 || !std::signbit(x)) {
      ASSERT_EQ(FmtNum(CoordWidth, CoordDecimals, y), text);
    }
    // Whole numbers written with no decimals must read back exactly, with +0.0 for any zero.
    const std::string whole = FmtNum(1, 0, std::nearbyint(x * 1000));
    ASSERT_EQ(ParseNum(whole), std::nearbyint(x * 1000) + 0.0) << whole;
  }
}

}  // namespace
}  // namespace qvn
