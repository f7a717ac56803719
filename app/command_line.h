#pragma once
// The program's options: "-name" or "--name", the two-dash form optionally with
// "=value". Names compare case-sensitively.
#include <string>
#include <vector>

namespace qvn::app {

class CommandLine {
 public:
  // arguments: the parameters after the program's name.
  explicit CommandLine(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

  // True when some parameter is the option name.
  bool Present(const std::string& name) const;
  // The option's value, the last occurrence counting: with one dash the next parameter
  // unless there is none or it begins with "-"; with two dashes the text after the
  // first "=", or empty without one. Empty when the option is absent.
  std::string Value(const std::string& name) const;

 private:
  std::vector<std::string> arguments_;
};

}  // namespace qvn::app
