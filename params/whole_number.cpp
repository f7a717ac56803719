/*
 * Parses a signed decimal whole number, detecting overflow without locale or exceptions.
 */
#include "params/whole_number.h"

#include <limits>

namespace qvn {

std::optional<long long> ReadWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  // Accumulated as a negative number so that the most negative value fits too.
  long long value = 0;
  constexpr long long lowest = std::numeric_limits<long long>::min();
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Rejects the digit when value * 10 - digit would fall below the most negative long long.
    if (value < (lowest + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    // A number without a minus whose digits reach the most negative value cannot be negated, so it
    // gives no value.
    if (value == lowest) return std::nullopt;
    value = -value;
  }
  return value;
}

}  // namespace qvn
