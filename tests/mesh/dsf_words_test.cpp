/*
 * Tests ContainsKey, which reports whether a key appears anywhere in a line, with the line's
 * lowercase ASCII letters raised to upper case before comparing. One test runs hand-picked cases,
 * including keys that begin with no letter. The other checks ContainsKey against PlainContainsKey
 * on random lines seeded with the key or near misses of it.
 */
#include "mesh/dsf_words.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qvn {
namespace {

// The plain search: the key compared at every place of the line.
bool PlainContainsKey(std::string_view line, std::string_view upperKey) {
  // A line shorter than the key cannot hold it. An empty key passes this check, and the loop then
  // returns true at i = 0 because k already equals the key's size.
  if (line.size() < upperKey.size()) return false;
  for (std::size_t i = 0; i + upperKey.size() <= line.size(); ++i) {
    std::size_t k = 0;
    while (k < upperKey.size()) {
      char c = line[i + k];
      // Only the line is folded, so the key must already be upper case. '@' sits just below 'A'
      // and '`' just below 'a', so neither is ever turned into the other.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != upperKey[k]) break;
      ++k;
    }
    if (k == upperKey.size()) return true;
  }
  return false;
}

TEST(ContainsKey, FindsTheKeyAnywhereInAnyLetterCase) {
  const struct Case {
    const char* line;
    const char* key;
    bool expected;
  } cases[] = {
      {"END_PRIMITIVE", "END_PRIMITIVE", true},
      {"end_primitive", "END_PRIMITIVE", true},
      {"  eNd_PrImItIvE 3", "END_PRIMITIVE", true},
      {"# before END_PATCH", "END_PATCH", true},
      {"END_PATC", "END_PATCH", false},
      {"EEND_PATCH", "END_PATCH", true},
      {"END_PATCHEND_PATCH", "END_PATCH", true},
      {"PATCH_VERTEX 1 2 3 4 5", "END_PATCH", false},
      {"BEGIN_PRIMITIVE 1", "BEGIN_PRIMITIVE 1", true},
      {"BEGIN_PRIMITIVE 10", "BEGIN_PRIMITIVE 1", true},
      {"BEGIN_PRIMITIVE  1", "BEGIN_PRIMITIVE 1", false},
      {"TERRAIN_DEF\tx", "TERRAIN_DEF", true},
      {"", "END_PATCH", false},
      {"anything", "", true},
      {"", "", true},
      {"x 2 y", "2", true},
      {"x 3 y", "2", false},
      {"{END}", "{END}", true},
      {"[end]", "[END]", true},
      {"@END", "`END", false},  // keys that begin with no letter: only the same character matches
  };
  // The streamed line and key name the failing case.
  for (const Case& c : cases) EXPECT_EQ(ContainsKey(c.line, c.key), c.expected) << c.line << " / " << c.key;
}

TEST(ContainsKey, MatchesThePlainSearchOnGeneratedLines) {
  // Fixed seed 7 makes every run generate the same lines.
  std::mt19937 rng(7);
  // Both cases of the key letters are mixed with '`', '@', '{' and '[', which sit beside the
  // letter ranges in ASCII, so an off-by-one case fold would show up.
  const std::string alphabet = "EeNnDd_PpAaTtCcHhRrIiMmVvXx0123456789 .-\t`@{[";
  const std::string keys[] = {
      "END_PRIMITIVE", "END_PATCH", "BEGIN_PATCH", "TERRAIN_DEF", "E", "ED", "@", "`E"};
  for (int i = 0; i < 200000; ++i) {
    const std::string& key = keys[rng() % std::size(keys)];
    std::string line;
    const int length = static_cast<int>(rng() % 30);
    for (int j = 0; j < length; ++j) line += alphabet[rng() % alphabet.size()];
    // One line in four gets the key with random letters lowered. One time in three its last
    // character is also dropped, which gives a near miss.
    if (rng() % 4 == 0) {
      std::string spelled = key;
      for (char& ch : spelled) {
        if (ch >= 'A' && ch <= 'Z' && rng() % 2) ch = static_cast<char>(ch - 'A' + 'a');
      }
      if (rng() % 3 == 0 && !spelled.empty()) spelled.pop_back();
      // The insert position runs from 0 to the line's size, so the key can land at either end.
      line.insert(rng() % (line.size() + 1), spelled);
    }
    ASSERT_EQ(ContainsKey(line, key), PlainContainsKey(line, key)) << line << " / " << key;
  }
}

}  // namespace
}  // namespace qvn
