#pragma once
// Whole numbers as the run reads the image counts and start numbers.
#include <optional>
#include <string_view>

namespace qvn {

// The value of text made of optional blanks, an optional sign and decimal digits, and
// nothing else; no value for any other text or a number beyond the range of long long.
std::optional<long long> ReadWholeNumber(std::string_view text);

}  // namespace qvn
