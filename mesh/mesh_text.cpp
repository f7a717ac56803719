#include "mesh/mesh_text.h"

#include <bit>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "params/num_text.h"

namespace qvn {
namespace {

struct Pool {
  struct Entry {
    std::string text;
    double value;
  };
  std::deque<Entry> entries;
  std::unordered_map<std::string_view, std::uint64_t> ids;

  // Fixed ids for the texts every table uses: 0 "", 1 "Image", 2 "-9999".
  Pool() {
    Intern("");
    Intern("Image");
    Intern("-9999");
  }

  std::uint64_t Intern(std::string_view text) {
    if (auto it = ids.find(text); it != ids.end()) return it->second;
    const std::uint64_t id = entries.size();
    entries.push_back(Entry{std::string(text), ParseNum(text)});
    ids.emplace(std::string_view(entries.back().text), id);
    return id;
  }
};

Pool& ThreadPool() {
  thread_local Pool pool;
  return pool;
}

constexpr std::uint64_t kBoxTag = 0x7ff8000000000000ull | (1ull << 50);
constexpr std::uint64_t kIdMask = (1ull << 50) - 1;

}  // namespace

MeshText MeshText::Word(std::string_view text) {
  const double v = ParseNum(text);
  // A word that is already in the canonical form is held as its number.
  std::string canon;
  AppendNum(canon, CoordWidth, CoordDecimals, v);
  if (canon == text) return MeshText(std::bit_cast<std::uint64_t>(v));
  return MeshText(kBoxTag | ThreadPool().Intern(text));
}

MeshText MeshText::Computed(double v) {
  std::string text;
  AppendNum(text, CoordWidth, CoordDecimals, v);
  return Word(text);
}

double MeshText::Value() const {
  if (!IsBoxed()) return std::bit_cast<double>(bits_);
  return ThreadPool().entries[bits_ & kIdMask].value;
}

void MeshText::AppendTo(std::string& out) const {
  if (!IsBoxed()) {
    AppendNum(out, CoordWidth, CoordDecimals, std::bit_cast<double>(bits_));
    return;
  }
  out += ThreadPool().entries[bits_ & kIdMask].text;
}

std::string MeshText::Text() const {
  std::string s;
  AppendTo(s);
  return s;
}

void ResetMeshTextPool() {
  Pool& pool = ThreadPool();
  pool.ids.clear();
  pool.entries.clear();
  pool.Intern("");
  pool.Intern("Image");
  pool.Intern("-9999");
}

}  // namespace qvn
