#pragma once
// The system's version and build date, and the About box's text.
#include <string>
#include <string_view>

namespace qvn {

inline constexpr std::string_view BuildDate = "2017/06/24";

// The version text "1.5".
std::string GetVersion();
// A "YYYY/MM/DD" date as "MMM D, YYYY" with English month names, whatever the locale.
std::string AboutDate(std::string_view date);
// The About box's text: product line, empty line, version line and date line.
std::string AboutText();

}  // namespace qvn
