/*
 * Builds the parameter set Reset restores and converts between check-box states and the input
 * file's yes/no text.
 */
#include "params/job_parameters.h"

namespace qvn {

JobParameters ResetValues(const JobParameters& current) {
  JobParameters reset;
  // The window opens with 1024 but resets to 2048.
  reset.ImageSize = "2048";
  reset.LITonly = current.LITonly;
  return reset;
}

bool YesNoToBool(std::string_view text) {
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    // "| 0x20" lowers ASCII letters, so "Yes" and "YES" match, and so does "bayes".
    if ((text[i] | 0x20) == 'y' && (text[i + 1] | 0x20) == 'e' && (text[i + 2] | 0x20) == 's') return true;
  }
  return false;
}

std::string BoolToYesNo(bool value) { return value ? "yes" : "no"; }

}  // namespace qvn
