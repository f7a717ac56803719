/*
 * Builds the About text from the version text and the build date, the date rewritten with an
 * English month name.
 */
#include "params/version.h"

#include <array>

namespace qvn {
namespace {

int Digits(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::string GetVersion() { return "1.5"; }

std::string AboutDate(std::string_view date) {
  static constexpr std::array<std::string_view, 12> Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string_view year = date.substr(0, 4);
  // The month is the two characters after the year and its separator and the day is the last two,
  // printed without a leading zero; a month outside 1 to 12 makes at() throw std::out_of_range.
  const int month = Digits(date.substr(5, 2));
  const int day = Digits(date.substr(date.size() - 2));
  std::string text(Months.at(static_cast<std::size_t>(month - 1)));
  text += ' ';
  text += std::to_string(day);
  text += ", ";
  text += year;
  return text;
}

std::string AboutText() {
  return "Quorvane \n\nVersion: " + GetVersion() + "\nDate: " + AboutDate(BuildDate);
}

}  // namespace qvn
