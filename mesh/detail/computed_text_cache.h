#pragma once
// MeshText::Computed for values that repeat: a vertex shared by neighbouring triangles
// gives the same numbers several times, close together in a table.
#include <array>
#include <bit>
#include <cstdint>
#include <memory>

#include "mesh/mesh_text.h"

namespace qvn::detail {

class ComputedTextCache {
 public:
  // Every slot starts out holding the text of +0, a true entry, so none needs a flag.
  ComputedTextCache() : slots_(std::make_unique<Slot[]>(SlotCount)) {
    const Slot zero{0, MeshText::Computed(0.0)};
    for (std::size_t k = 0; k < SlotCount; ++k) slots_[k] = zero;
  }

  // MeshText::Computed(v).
  MeshText Text(double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    std::uint64_t h = bits * 0x9E3779B97F4A7C15ull;
    Slot& slot = slots_[static_cast<std::size_t>(h >> (64 - SlotBits))];
    if (slot.bits == bits) return slot.text;
    slot.bits = bits;
    slot.text = MeshText::Computed(v);
    return slot.text;
  }

 private:
  static constexpr int SlotBits = 14;
  static constexpr std::size_t SlotCount = std::size_t{1} << SlotBits;
  struct Slot {
    std::uint64_t bits;
    MeshText text;
  };
  std::unique_ptr<Slot[]> slots_;
};

// The text FmtNum(10, 9) gives for the number ParseNum reads from t: t itself when it is
// already that text.
inline MeshText CanonicalText(MeshText t) {
  const double v = t.Value();
  if (std::bit_cast<std::uint64_t>(v) == t.Bits()) return t;
  return MeshText::Computed(v);
}

}  // namespace qvn::detail
