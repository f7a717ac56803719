#include "params/log_text.h"

#include <gtest/gtest.h>

namespace qvn {
namespace {

std::string Numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

TEST(StatusText, ShortensTextLongerThanNinetyCharacters) {
  EXPECT_EQ(StatusText(""), "");
  EXPECT_EQ(StatusText(Numbered(90)), Numbered(90));
  const std::string t91 = Numbered(91);
  // Characters 1 to 44, "...", characters 49 to 91.
  EXPECT_EQ(StatusText(t91), t91.substr(0, 44) + "..." + t91.substr(48));
  EXPECT_EQ(StatusText(t91).size(), 90u);
  const std::string t200 = Numbered(200);
  EXPECT_EQ(StatusText(t200), t200.substr(0, 44) + "..." + t200.substr(157));
}

TEST(StatusText, CountsUtf8CodePointsNotBytes) {
  // 90 two-byte characters: 180 bytes but 90 characters, shown whole.
  std::string ninety;
  for (int i = 0; i < 90; ++i) ninety += "\xc3\xbc";  // ü
  EXPECT_EQ(StatusText(ninety), ninety);

  // A path of 100 characters with a four-byte character where the cut falls.
  std::string head(43, 'a');
  std::string text = head + "\xf0\x9f\x98\x80" + std::string(12, 'm') + "\xe2\x82\xac" + std::string(42, 'z');
  ASSERT_EQ(text.size(), 43u + 4 + 12 + 3 + 42);  // 104 bytes, 100 characters
  EXPECT_EQ(StatusText(text), head + "\xf0\x9f\x98\x80" + "..." + "\xe2\x82\xac" + std::string(42, 'z'));
}

}  // namespace
}  // namespace qvn
