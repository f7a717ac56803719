#pragma once
// One field of a mesh row: the exact text a step would write, held compactly.
//
// The tables hold text exactly as it will be written, and every step compares either
// the text or the number ParseNum reads from it. A MeshText is 8 bytes:
//  - a plain double x means the text FmtNum(CoordWidth, CoordDecimals, x), and x is
//    exactly what ParseNum reads back from that text ("canonical");
//  - a NaN-boxed id names any other text (a source word kept verbatim such as "200",
//    "-0.000000000", "Nan", "-9999", "Image", the empty text), interned in a pool
//    of the current thread together with its parsed value.
// Two MeshTexts hold the same text exactly when their bits are equal.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qvn {

class MeshText {
 public:
  MeshText() : bits_(EmptyBits()) {}

  // The text FmtNum(10, 9, v) of a computed value.
  static MeshText Computed(double v);
  // A word as it stands (a DSF word, a marker, a sentinel written another way).
  static MeshText Word(std::string_view text);
  static MeshText Empty() { return MeshText(EmptyBits()); }
  static MeshText ImageWord() { return MeshText(BoxTag | 1); }   // "Image"
  static MeshText UnusedWord() { return MeshText(BoxTag | 2); }  // "-9999"

  bool IsEmpty() const { return bits_ == EmptyBits(); }
  // ParseNum of the text.
  double Value() const { return IsBoxed() ? BoxedValue() : std::bit_cast<double>(bits_); }
  std::string Text() const;
  void AppendTo(std::string& out) const;
  bool SameText(MeshText o) const { return bits_ == o.bits_; }
  bool operator==(const MeshText& o) const { return bits_ == o.bits_; }
  std::uint64_t Bits() const { return bits_; }

 private:
  static constexpr std::uint64_t BoxTag = 0x7ff8000000000000ull | (1ull << 50);
  static constexpr std::uint64_t EmptyBits() { return BoxTag; }  // pool id 0
  explicit MeshText(std::uint64_t bits) : bits_(bits) {}
  bool IsBoxed() const { return (bits_ & BoxTag) == BoxTag; }
  double BoxedValue() const;
  std::uint64_t bits_;
};

// Drops every interned text of this thread; texts made before are invalid afterwards.
void ResetMeshTextPool();

}  // namespace qvn
