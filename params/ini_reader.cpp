/*
 * Parses INI text line by line into an ordered list of section, key and value entries; Value scans
 * that list from the front, so the first of duplicate keys wins.
 */
#include "params/ini_reader.h"

#include <system_error>

#include "params/text_file.h"

namespace qvn {
namespace {

// Every byte at or below a space counts as a blank, so tabs and the carriage returns of CRLF lines
// are removed as well.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Folds only ASCII A to Z; every other byte must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // byte-order mark of some editors
  IniFile ini;
  std::optional<std::string> section;
  for (const std::string& raw : SplitLines(text)) {
    const std::string_view line = Trim(raw);
    // A "[" line with no "]" is not a header and is read as a key line; e.g. "[Names=x" gives key
    // "[Names" in the current section.
    if (line.starts_with('[')) {
      const std::size_t close = line.find(']');
      if (close != std::string_view::npos) {
        // Anything after the first "]" is ignored.
        section = std::string(Trim(line.substr(1, close - 1)));
        continue;
      }
    }
    const std::size_t eq = line.find('=');
    // Lines before the first section header and lines without "=" are dropped.
    if (!section || eq == std::string_view::npos) continue;
    ini.entries_.push_back(
        {*section, std::string(Trim(line.substr(0, eq))), std::string(Unquote(Trim(line.substr(eq + 1))))});
  }
  return ini;
}

IniFile IniFile::Read(const std::filesystem::path& path) {
  std::error_code ec;
  // Only a file that is not there reads as empty; any other trouble is raised by the read.
  if (std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found) return {};
  return Parse(ReadWholeFile(path));
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  for (const Entry& e : entries_)
    if (SameName(e.section, section) && SameName(e.key, key)) return e.value;
  return std::nullopt;
}

std::string IniFile::ValueOr(std::string_view section, std::string_view key, std::string_view fallback) const {
  std::optional<std::string> v = Value(section, key);
  return v ? *v : std::string(fallback);
}

}  // namespace qvn
