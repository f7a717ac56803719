#pragma once
// A tile's DSF text held in one buffer with line offsets: one entry per line, without
// its line end (LF, CR LF or a lone CR); blanks at either end stay.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvn {

class DSFLines {
 public:
  DSFLines() = default;
  // Splits text into lines; a text that ends with a line end has no empty last entry.
  explicit DSFLines(std::string text);

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(text_.data() + starts_[i], lengths_[i]);
  }
  // Offset of line i within the buffer.
  std::size_t Offset(std::size_t i) const { return starts_[i]; }
  const std::string& Buffer() const { return text_; }
  void clear();

 private:
  std::string text_;
  std::vector<std::uint64_t> starts_;
  std::vector<std::uint32_t> lengths_;
};

}  // namespace qvn
