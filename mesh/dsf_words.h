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
  const auto matchesAt = [&](std::size_t i) {
    for (std::size_t k = 0; k < upperKey.size(); ++k) {
      char c = line[i + k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != upperKey[k]) return false;
    }
    return true;
  };
  const char first = upperKey[0];
  if (first < 'A' || first > 'Z') {
    for (std::size_t i = 0; i <= last; ++i) {
      if (matchesAt(i)) return true;
    }
    return false;
  }
  // Every line of a tile is tested for a few keys: only places where the key's first
  // letter stands, in either case, are compared, and find() looks for them with memchr.
  for (const char c : {first, static_cast<char>(first - 'A' + 'a')}) {
    for (std::size_t i = line.find(c); i != std::string_view::npos && i <= last; i = line.find(c, i + 1)) {
      if (matchesAt(i)) return true;
    }
  }
  return false;
}

}  // namespace qvn
