#pragma once
// How DSF text lines are read: words split at blanks only, keys found anywhere in the
// line with letter case ignored.
#include <cstddef>
#include <string_view>

namespace qvn {

// Word n (from 1) of a line split at blanks (a tab is part of a word); empty past the last.
inline std::string_view DSFWord(std::string_view line, int n) {
  std::size_t pos = 0;
  const std::size_t len = line.size();
  for (int w = 1;; ++w) {
    while (pos < len && line[pos] == ' ') ++pos;
    if (pos >= len) return {};
    std::size_t end = pos;
    while (end < len && line[end] != ' ') ++end;
    if (w == n) return line.substr(pos, end - pos);
    pos = end;
  }
}

// True when line contains key (given in upper case) anywhere, letter case ignored.
inline bool ContainsKey(std::string_view line, std::string_view upperKey) {
  if (upperKey.empty()) return true;
  if (line.size() < upperKey.size()) return false;
  const std::size_t last = line.size() - upperKey.size();
  for (std::size_t i = 0; i <= last; ++i) {
    std::size_t k = 0;
    while (k < upperKey.size()) {
      char c = line[i + k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != upperKey[k]) break;
      ++k;
    }
    if (k == upperKey.size()) return true;
  }
  return false;
}

}  // namespace qvn
