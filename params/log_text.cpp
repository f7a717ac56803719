#include "params/log_text.h"

#include <vector>

namespace qvn {
namespace {

// A byte that does not continue a UTF-8 sequence starts a character; so a stray
// byte of broken UTF-8 counts as one character and no sequence is ever cut.
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

std::string StatusText(std::string_view text) {
  constexpr std::size_t MaxChars = 90, HeadChars = 44, TailChars = 43;
  std::vector<std::size_t> starts;  // byte offset of every character
  for (std::size_t i = 0; i < text.size(); ++i)
    if (StartsCharacter(text[i]) || i == 0) starts.push_back(i);
  if (starts.size() <= MaxChars) return std::string(text);
  std::string status(text.substr(0, starts[HeadChars]));
  status += "...";
  status += text.substr(starts[starts.size() - TailChars]);
  return status;
}

}  // namespace qvn
