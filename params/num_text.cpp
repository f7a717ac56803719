#include "params/num_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>

namespace qvn {
namespace {

using U128 = unsigned __int128;

constexpr std::uint64_t kPow10U[20] = {1ull,
                                       10ull,
                                       100ull,
                                       1000ull,
                                       10000ull,
                                       100000ull,
                                       1000000ull,
                                       10000000ull,
                                       100000000ull,
                                       1000000000ull,
                                       10000000000ull,
                                       100000000000ull,
                                       1000000000000ull,
                                       10000000000000ull,
                                       100000000000000ull,
                                       1000000000000000ull,
                                       10000000000000000ull,
                                       100000000000000000ull,
                                       1000000000000000000ull,
                                       10000000000000000000ull};

// Powers of ten up to 10^22 are exact doubles.
constexpr double kPow10D[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr U128 Pow10Wide(int n) {
  U128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The fraction that makes the last digit go up. A double fraction f gives
// f * (1 + 2^-52) >= 1/2 in double precision exactly when f >= 1/2 - 2^-53, and an exact
// fraction rounds to such a double exactly when it is at least 1/2 - 5 * 2^-55 (the tie
// goes to the even 1/2 - 2^-53). Scaled by 2^55 that bound is a whole number.
constexpr std::uint64_t kRoundUpFrom = (1ull << 54) - 5;

// Writes exactly count digits of v so that they end at end.
inline void WriteDigitsBackward(char* end, std::uint64_t v, int count) {
  while (count >= 2) {
    const unsigned pair = static_cast<unsigned>(v % 100);
    v /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * pair, 2);
    count -= 2;
  }
  if (count) *--end = static_cast<char>('0' + v % 10);
}

inline char* WriteWhole(char* out, std::uint64_t v) {
  // Digit count without a branch per digit: bit width * log10(2) is the count or one more.
  const int t = (std::bit_width(v | 1) * 1233) >> 12;
  const int n = t + 1 - ((v | 1) < kPow10U[t] ? 1 : 0);
  WriteDigitsBackward(out + n, v, n);
  return out + n;
}

inline char* WriteZeros(char* out, int count) {
  if (count > 0) std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
}

// Writes digits as a number with p of its digits after the period, then decimals - p zeros.
inline char* WriteFixed(char* out, std::uint64_t digits, int p, int decimals) {
  if (p == 9) {  // the coordinates: constant divisors and an unrolled digit loop
    const std::uint64_t whole = digits / 1000000000u;
    out = WriteWhole(out, whole);
    *out++ = '.';
    const std::uint64_t fraction = digits - whole * 1000000000u;
    WriteDigitsBackward(out + 9, fraction % 10000, 4);  // two independent halves
    WriteDigitsBackward(out + 5, fraction / 10000, 5);
    return WriteZeros(out + 9, decimals - 9);
  }
  const std::uint64_t whole = digits / kPow10U[p];
  out = WriteWhole(out, whole);
  if (decimals == 0) return out;
  *out++ = '.';
  WriteDigitsBackward(out + p, digits - whole * kPow10U[p], p);
  return WriteZeros(out + p, decimals - p);
}

// m * 2^e * 10^p (below 10^15) rounded to a whole number, halves away from zero as FmtNum rounds.
inline std::uint64_t RoundedDigits(std::uint64_t m, int e, int p) {
  if (e >= 0) return (m << e) * kPow10U[p];
  const int k = -e;
  // m * 10^p is below 2^103, so from 2^-128 on the fraction is far below one half.
  if (k >= 128) return 0;
  const U128 n = static_cast<U128>(m) * kPow10U[p];
  const std::uint64_t q = static_cast<std::uint64_t>(n >> k);
  const U128 rem = n & ((static_cast<U128>(1) << k) - 1);
  const bool up = k >= 55 ? rem >= (static_cast<U128>(kRoundUpFrom) << (k - 55))
                          : (static_cast<std::uint64_t>(rem) << (55 - k)) >= kRoundUpFrom;
  return q + (up ? 1 : 0);
}

// Mantissa and exponent of a finite non-negative double: a = m * 2^e.
inline void Split(double a, std::uint64_t& m, int& e) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
  const int expBits = static_cast<int>(bits >> 52) & 0x7ff;
  const std::uint64_t fraction = bits & ((1ull << 52) - 1);
  m = expBits ? fraction | (1ull << 52) : fraction;
  e = (expBits ? expBits : 1) - 1075;
}

// Magnitudes from 10^15 on: 15 significant digits, the rest of the whole part as zeros.
char* WriteLarge(char* out, int decimals, double a) {
  if (a >= 1e36) {
    // 1e36 is the double nearest 10^36 and above it, so this is an exact test.
    return std::to_chars(out, out + 32, a, std::chars_format::scientific, 14).ptr;
  }
  std::uint64_t m;
  int e;
  Split(a, m, e);  // e >= -3 from 10^15 on
  const U128 eightfold = static_cast<U128>(m) << (e + 3);
  int exponent = 15;
  while (exponent < 35 && eightfold >= 8 * Pow10Wide(exponent + 1)) ++exponent;
  const int zeros = exponent - 14;
  const U128 den = 8 * Pow10Wide(zeros);
  U128 q = eightfold / den;
  const U128 rem = eightfold % den;
  // rem / den >= 1/2 - 5 * 2^-55, in whole numbers: den - 2 rem <= 5 den / 2^54.
  if (2 * rem >= den || den - 2 * rem <= ((5 * den) >> 54)) ++q;
  out = WriteWhole(out, static_cast<std::uint64_t>(q));
  out = WriteZeros(out, zeros);
  if (decimals == 0) return out;
  *out++ = '.';
  return WriteZeros(out, decimals);
}

// -2^63 / 10^9: what the 9-decimal rounding gives for a product out of the 64-bit range.
constexpr double kParseOverflow = -9223372036854775808.0 / 1e9;

// Nearest whole number, halves to the even one (adding 2^52 rounds in the default mode).
inline double RoundHalfEven(double p) {
  constexpr double kTwo52 = 4503599627370496.0;
  const double a = std::fabs(p);
  if (a >= kTwo52) return p;
  return std::copysign((a + kTwo52) - kTwo52, p);
}

inline bool IsDigit(char c) { return static_cast<unsigned>(c - '0') < 10; }

// What ReadNum makes of a text.
enum class NumRead { Number, NotNumber, Overflow };

// ParseNum's reading: value is set only for a Number.
inline NumRead ReadNum(std::string_view text, double& value) {
  const char* s = text.data();
  const char* end = s + text.size();
  while (s < end && static_cast<unsigned char>(*s) <= 32) ++s;
  while (end > s && static_cast<unsigned char>(end[-1]) <= 32) --end;
  if (s == end || end - s > 255) return NumRead::NotNumber;
  const bool negative = *s == '-';
  if (*s == '+' || *s == '-') ++s;
  const char* number = s;

  // The first 19 significant digits as a whole number; significant counts them all.
  std::uint64_t mantissa = 0;
  int significant = 0;
  int digitCount = 0;
  int fractionDigits = 0;
  auto take = [&](char c) {
    ++digitCount;
    if (significant == 0 && c == '0') return;
    if (++significant <= 19) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
  };
  for (; s < end && IsDigit(*s); ++s) take(*s);
  if (s < end && *s == '.') {
    for (++s; s < end && IsDigit(*s); ++s) {
      take(*s);
      ++fractionDigits;
    }
  }
  if (digitCount == 0) return NumRead::NotNumber;
  int exponent = 0;
  if (s < end && (*s == 'e' || *s == 'E')) {
    ++s;
    bool exponentNegative = false;
    if (s < end && (*s == '+' || *s == '-')) exponentNegative = *s++ == '-';
    const char* exponentStart = s;
    for (; s < end && IsDigit(*s); ++s) {
      if (exponent < 100000) exponent = exponent * 10 + (*s - '0');
    }
    if (s == exponentStart) return NumRead::NotNumber;
    if (exponentNegative) exponent = -exponent;
  }
  if (s != end) return NumRead::NotNumber;
  if (significant == 0) {
    value = 0;
    return NumRead::Number;
  }

  const int scale = exponent - fractionDigits;
  // Up to 2^50 units of 10^-9 the 9-decimal rounding gives the same units back, so the
  // result is the double nearest them over 10^9, the value itself.
  if (significant <= 19 && scale >= -9 && scale <= 6 && mantissa < (1ull << 50) / kPow10U[scale + 9]) {
    const double magnitude = static_cast<double>(mantissa * kPow10U[scale + 9]) / 1e9;
    value = negative ? -magnitude : magnitude;
    return NumRead::Number;
  }
  double v;
  if (significant <= 19 && mantissa <= (1ull << 53) && scale >= -22 && scale <= 22) {
    // Both operands exact, so the one rounding of the product or quotient is the correct one.
    v = static_cast<double>(mantissa);
    v = scale < 0 ? v / kPow10D[-scale] : v * kPow10D[scale];
  } else {
    const auto res = std::from_chars(number, end, v);
    if (res.ec == std::errc::result_out_of_range) {
      // The value lies between 10^(significant + scale - 1) and 10^(significant + scale).
      if (significant + scale > 0) return NumRead::Overflow;
      value = 0;
      return NumRead::Number;
    }
  }
  if (negative) v = -v;
  const double p = v * 1e9;
  if (!(std::fabs(p) < 0x1p63)) return NumRead::Overflow;
  value = RoundHalfEven(p) / 1e9 + 0.0;
  return NumRead::Number;
}

}  // namespace

char* WriteNum(char* out, int /*width*/, int decimals, double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  if (((bits >> 52) & 0x7ff) == 0x7ff) {
    const char* word = (bits & ((1ull << 52) - 1)) ? "Nan" : negative ? "-Inf" : "+Inf";
    const std::size_t n = std::strlen(word);
    std::memcpy(out, word, n);
    return out + n;
  }
  decimals = std::clamp(decimals, 0, 15);
  *out = '-';
  out += negative ? 1 : 0;
  const double a = std::fabs(value);
  if (a >= 1e15) return WriteLarge(out, decimals, a);
  std::uint64_t m;
  int e;
  Split(a, m, e);
  // Only 15 significant digits are computed: from 10^(15 - decimals) on, the last digit
  // computed (and rounded) lies before the last one written, and the rest are zeros.
  int p = decimals;
  if (a >= kPow10D[15 - decimals]) {
    int exponent = 15 - decimals;
    while (exponent < 14 && a >= kPow10D[exponent + 1]) ++exponent;
    p = 14 - exponent;
  }
  return WriteFixed(out, RoundedDigits(m, e, p), p, decimals);
}

void AppendNum(std::string& out, int width, int decimals, double value) {
  char buf[NumTextMax];
  out.append(buf, WriteNum(buf, width, decimals, value));
}

std::string FmtNum(int width, int decimals, double value) {
  char buf[NumTextMax];
  return std::string(buf, WriteNum(buf, width, decimals, value));
}

bool CoordDigits(double value, std::uint64_t& digits) {
  const double a = std::fabs(value);
  if (!(a < 1e6)) return false;
  std::uint64_t m;
  int e;
  Split(a, m, e);
  digits = RoundedDigits(m, e, CoordDecimals);
  return true;
}

double ParseNum(std::string_view text) {
  double value = 0;
  return ReadNum(text, value) == NumRead::Overflow ? kParseOverflow : value;
}

bool IsNumText(std::string_view text) {
  double value;
  return ReadNum(text, value) == NumRead::Number;
}

double MercatorY(double phi) { return std::log(std::tan(std::numbers::pi / 4 + phi / 2)); }

double InverseMercatorY(double y) { return 2 * std::atan(std::exp(y)) - std::numbers::pi / 2; }

std::pair<double, double> MetersPerDegree(double latitude) {
  const double phi = latitude * std::numbers::pi / 180;
  const double lon =
      (-93.5 * std::cos(3 * phi) + 111412.84 * std::cos(phi)) + 0.118 * std::cos(5 * phi);
  const double lat = ((111132.92 - 559.82 * std::cos(2 * phi)) + 1.175 * std::cos(4 * phi)) -
                     0.0023 * std::cos(6 * phi);
  return {lon, lat};
}

}  // namespace qvn
