#include "mesh/mesh_text.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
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


// Reads text of the form FmtNum(CoordWidth, CoordDecimals, x) writes for |x| < 10^6: an
// optional "-", 1 to 6 whole digits without a leading zero (a lone "0" aside), a period and
// 9 digits, other than "-0.000000000". Its at most 15 digits N read as the double nearest
// N / 10^9 (ParseNum is correctly rounded and its 9-decimal rounding gives N back), and
// FmtNum writes that double's exact expansion, within 1/8 of N, back as the same digits.
bool ReadCanonicalCoord(std::string_view text, double& value) {
  const char* s = text.data();
  const char* end = s + text.size();
  const bool negative = s != end && *s == '-';
  if (negative) ++s;
  const std::ptrdiff_t wholeDigits = end - s - 1 - CoordDecimals;
  if (wholeDigits < 1 || wholeDigits > 6 || s[wholeDigits] != '.') return false;
  if (wholeDigits > 1 && s[0] == '0') return false;
  std::uint64_t digits = 0;
  for (const char* p = s; p != end; ++p) {
    if (p == s + wholeDigits) continue;
    const unsigned d = static_cast<unsigned>(*p - '0');
    if (d > 9) return false;
    digits = digits * 10 + d;
  }
  if (negative && digits == 0) return false;
  const double magnitude = static_cast<double>(digits) / 1e9;
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

MeshText MeshText::Word(std::string_view text) {
  double v;
  if (ReadCanonicalCoord(text, v)) return MeshText(std::bit_cast<std::uint64_t>(v));
  v = ParseNum(text);
  // A word that is already in the canonical form is held as its number.
  char canon[NumTextMax];
  const char* canonEnd = WriteNum(canon, CoordWidth, CoordDecimals, v);
  if (std::string_view(canon, static_cast<std::size_t>(canonEnd - canon)) == text) {
    return MeshText(std::bit_cast<std::uint64_t>(v));
  }
  return MeshText(kBoxTag | ThreadPool().Intern(text));
}

MeshText MeshText::Computed(double v) {
  // Below 10^6 the text has at most 15 digits, which read back as the nearest double to
  // them over 10^9: no text needed unless it is "-0.000000000" or reaches 1000000.
  std::uint64_t digits;
  if (CoordDigits(v, digits) && digits < 1000000000000000u && (digits != 0 || !std::signbit(v))) {
    const double magnitude = static_cast<double>(digits) / 1e9;
    return MeshText(std::bit_cast<std::uint64_t>(std::signbit(v) ? -magnitude : magnitude));
  }
  char text[NumTextMax];
  const char* textEnd = WriteNum(text, CoordWidth, CoordDecimals, v);
  return Word(std::string_view(text, static_cast<std::size_t>(textEnd - text)));
}

double MeshText::BoxedValue() const { return ThreadPool().entries[bits_ & kIdMask].value; }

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
