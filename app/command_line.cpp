/*
 * Answers option queries by scanning the stored arguments on each call. An argument matches as
 * exactly "-name", exactly "--name", or "--name=" followed by any text. Value keeps the last
 * match.
 */
#include "app/command_line.h"

namespace qvn::app {
namespace {

bool IsOneDash(const std::string& arg, const std::string& name) { return arg == "-" + name; }

bool IsTwoDash(const std::string& arg, const std::string& name) {
  const std::string prefix = "--" + name;
  // Requiring "=" after the prefix keeps "--b" from matching "--batch".
  return arg == prefix || arg.starts_with(prefix + "=");
}

}  // namespace

bool CommandLine::Present(const std::string& name) const {
  for (const auto& arg : arguments_) {
    if (IsOneDash(arg, name) || IsTwoDash(arg, name)) return true;
  }
  return false;
}

std::string CommandLine::Value(const std::string& name) const {
  std::string value;
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    const std::string& arg = arguments_[i];
    if (IsOneDash(arg, name)) {
      // "-b jobs.txt" gives "jobs.txt"; "-b -dbg" and a trailing "-b" give an empty value.
      const bool hasNext = i + 1 < arguments_.size() && !arguments_[i + 1].starts_with("-");
      value = hasNext ? arguments_[i + 1] : std::string();
    } else if (IsTwoDash(arg, name)) {
      const auto eq = arg.find('=');
      value = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
    }
  }
  return value;
}

}  // namespace qvn::app
