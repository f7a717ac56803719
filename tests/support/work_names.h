#pragma once
// Work folders carry six random characters; tests compare paths with them written "XXXXXX".
#include <regex>
#include <string>
#include <vector>

namespace qvn::test {

inline std::string WorkNamesFixed(const std::string& text) {
  static const std::regex random(R"(\.work-[A-Za-z0-9]{6})");
  return std::regex_replace(text, random, ".work-XXXXXX");
}

inline std::vector<std::string> WorkNamesFixed(std::vector<std::string> words) {
  for (std::string& w : words) w = WorkNamesFixed(w);
  return words;
}

}  // namespace qvn::test
