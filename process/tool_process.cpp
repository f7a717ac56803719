#include "process/tool_process.h"

namespace qvn {
namespace {

// A command word such as "-dsf2text", "e" or "a" is written without quotes.
bool IsPlainWord(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Double quotes around word; a quote inside is escaped, and so are the backslashes in
// front of a quote or of the closing quote, so the text splits back into the same words.
void AppendQuoted(std::string& out, const std::string& word) {
  out += '"';
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
}

}  // namespace

std::string QuotedCommandLine(const std::vector<std::string>& argv) {
  std::string text;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i > 0) text += ' ';
    if (i == 1 && IsPlainWord(argv[i]))
      text += argv[i];
    else
      AppendQuoted(text, argv[i]);
  }
  return text;
}

}  // namespace qvn
