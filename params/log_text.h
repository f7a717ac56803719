#pragma once
// Texts of the message log and the status line.
#include <string>
#include <string_view>

namespace qvn {

// The status line's text for a log line: text longer than 90 characters becomes its
// first 44 characters, "..." and its last 43. Characters are UTF-8 code points.
std::string StatusText(std::string_view text);

// The line of 37 dashes that opens and closes a run's log.
inline constexpr const char* DashLine = "-------------------------------------";

}  // namespace qvn
