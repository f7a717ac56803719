#pragma once
// The lines that end a run stopped by an error.
#include <exception>
#include <string>

#include "params/run_host.h"

namespace qvn::app {

inline constexpr const char* SupportMailAddress = "support@quorvane.example";

// "An error occurred! ..." (also as status), the support line and the error's own text.
void LogErrorLines(RunHost& host, const std::exception_ptr& error);
// The text of an error carried as exception_ptr.
std::string ErrorText(const std::exception_ptr& error);

}  // namespace qvn::app
