#pragma once
// Numbers the distinct keys of a table, each key a pair of 64-bit words, in the order
// they are first added. Open addressing over a table of entry numbers; the keys are kept
// once, beside it.
#include <cstdint>
#include <utility>
#include <vector>

namespace qvn::detail {

class PairIndex {
 public:
  PairIndex() = default;
  explicit PairIndex(std::size_t expectedKeys) { Reserve(expectedKeys); }

  std::size_t size() const { return keys_.size(); }

  // The number of the key, or -1 when it was never added.
  std::int32_t Find(std::uint64_t a, std::uint64_t b) const {
    if (slots_.empty()) return -1;
    for (std::size_t s = Hash(a, b) & mask_;; s = (s + 1) & mask_) {
      const std::int32_t e = slots_[s];
      if (e < 0) return -1;
      if (keys_[static_cast<std::size_t>(e)].first == a && keys_[static_cast<std::size_t>(e)].second == b)
        return e;
    }
  }

  // The number of the key, adding it as the next number when it is new.
  std::int32_t Add(std::uint64_t a, std::uint64_t b, bool& added) {
    if ((keys_.size() + 1) * 2 > slots_.size()) Grow();
    for (std::size_t s = Hash(a, b) & mask_;; s = (s + 1) & mask_) {
      const std::int32_t e = slots_[s];
      if (e < 0) {
        slots_[s] = static_cast<std::int32_t>(keys_.size());
        keys_.emplace_back(a, b);
        added = true;
        return slots_[s];
      }
      if (keys_[static_cast<std::size_t>(e)].first == a && keys_[static_cast<std::size_t>(e)].second == b) {
        added = false;
        return e;
      }
    }
  }

  void Reserve(std::size_t expectedKeys) {
    keys_.reserve(expectedKeys);
    std::size_t capacity = 16;
    while (capacity < expectedKeys * 2) capacity *= 2;
    if (capacity > slots_.size()) Rebuild(capacity);
  }

 private:
  static std::size_t Hash(std::uint64_t a, std::uint64_t b) {
    std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
  }

  void Grow() { Rebuild(slots_.empty() ? 16 : slots_.size() * 2); }

  void Rebuild(std::size_t capacity) {
    slots_.assign(capacity, -1);
    mask_ = capacity - 1;
    for (std::size_t e = 0; e < keys_.size(); ++e) {
      std::size_t s = Hash(keys_[e].first, keys_[e].second) & mask_;
      while (slots_[s] >= 0) s = (s + 1) & mask_;
      slots_[s] = static_cast<std::int32_t>(e);
    }
  }

  std::vector<std::pair<std::uint64_t, std::uint64_t>> keys_;
  std::vector<std::int32_t> slots_;
  std::size_t mask_ = 0;
};

}  // namespace qvn::detail
