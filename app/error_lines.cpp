#include "app/error_lines.h"

#include <stdexcept>

namespace qvn::app {

std::string ErrorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "Unknown error";
}

void LogErrorLines(RunHost& host, const std::exception_ptr& error) {
  host.LogLine("An error occurred! See Messages for more info.", true);
  host.LogLine(std::string("Please send this log to \"") + SupportMailAddress +
                   "\" with the subject \"QVN error log\" so this problem can be analyzed and fixed.",
               false);
  // Without the failure's own text the log would not say what went wrong.
  host.LogLine(ErrorText(error), false);
}

}  // namespace qvn::app
