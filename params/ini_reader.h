#pragma once
// INI-style files as the input file and the path-settings file are read: "[Section]"
// lines and "Key = Value" lines. Section and key names compare without regard to
// letter case; a value is everything after the first "=" with blanks at both ends
// removed and one matching pair of enclosing quotes dropped. No comments, escapes,
// lists or continuation lines: ";", "\" and "," are part of the value.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvn {

class IniFile {
 public:
  // The file's sections and keys from its text.
  static IniFile Parse(std::string_view text);
  // The file at path; an empty file when none exists. Raises RunError when an
  // existing file cannot be read.
  static IniFile Read(const std::filesystem::path& path);

  // The value of the first such key of the section; no value when the key is missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // The value of the key, or fallback when it is missing.
  std::string ValueOr(std::string_view section, std::string_view key, std::string_view fallback) const;

 private:
  struct Entry {
    std::string section, key, value;
  };
  std::vector<Entry> entries_;
};

}  // namespace qvn
