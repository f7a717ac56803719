/*
 * Splits the text once into line start offsets and lengths over the owned buffer, so lines are
 * read as views without copies.
 */
#include "mesh/dsf_lines.h"

#include <cstring>

namespace qvn {

DSFLines::DSFLines(std::string text) : text_(std::move(text)) {
  const char* const base = text_.data();
  const std::size_t n = text_.size();
  std::size_t pos = 0;
  while (pos < n) {
    // memchr-style scan for either line-end character.
    std::size_t end = pos;
    while (end < n && base[end] != '\n' && base[end] != '\r') ++end;
    starts_.push_back(pos);
    lengths_.push_back(static_cast<std::uint32_t>(end - pos));
    // CR LF counts as one line end, so "a\r\nb" gives "a" at offset 0 and "b" at offset 3.
    if (end < n && base[end] == '\r' && end + 1 < n && base[end + 1] == '\n') ++end;
    pos = end + 1;
  }
}

void DSFLines::clear() {
  // Swapping with empty containers releases their memory.
  std::string().swap(text_);
  std::vector<std::uint64_t>().swap(starts_);
  std::vector<std::uint32_t>().swap(lengths_);
}

}  // namespace qvn
