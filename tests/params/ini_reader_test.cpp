/*
 * Tests IniFile parsing and lookup. Section and key names match without regard to case, and values
 * are trimmed. Surrounding quotes are removed only when both ends carry the same quote character.
 * The first value of a duplicated key wins, even across a repeated section. Lines before the first
 * section, or lines without "=", give no key. Further tests cover every line-end style, a leading
 * byte-order mark, and how Read treats a missing versus an unreadable file.
 */
#include "params/ini_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "form_test_support.h"
#include "params/run_error.h"

namespace qvn {
namespace {

using testing::TempDir;

TEST(IniFile, ReadsKeysAsTheFilesAreWritten) {
  const IniFile ini = IniFile::Parse(
      "#### Header = outside any section ####\n"
      "Stray = ignored\n"
      "[Paths]\n"
      "Xplane = C:\\X-Plane 11\\ ; not a comment\n"
      "  DSFTool=/opt/tools/DSFTool  \n"
      "7zip = \"/opt/7 zip/7za\"\n"
      "[ other ]\n"
      "List = a, b, c\n"
      "Eq = x = y\n"
      "Empty =\n"
      "Quote1 = '\n"
      "Quotes2 = ''\n"
      "Mixed = \"abc'\n"
      "Single = 'a b'\n"
      "Inner = a \"b\" c\n"
      "\tIndented = yes\n"
      "Dup = first\n"
      "Dup = second\n"
      "no equals sign\n"
      "[Paths]\n"
      "Xplane = later\n"
      "Late = found\n");
  // Xplane appears again in the repeated [Paths] section, yet the first value is expected. Late,
  // found only in that repeated section, is still read.
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> expected;
  } cases[] = {
      {"Paths", "Xplane", "C:\\X-Plane 11\\ ; not a comment"},
      {"paths", "XPLANE", "C:\\X-Plane 11\\ ; not a comment"},
      {"Paths", "DSFTool", "/opt/tools/DSFTool"},
      {"Paths", "7zip", "/opt/7 zip/7za"},
      {"Paths", "Late", "found"},
      {"Paths", "Stray", std::nullopt},
      {"Other", "List", "a, b, c"},
      {"Other", "Eq", "x = y"},
      {"Other", "Empty", ""},
      {"Other", "Quote1", "'"},
      {"Other", "Quotes2", ""},
      {"Other", "Mixed", "\"abc'"},
      {"Other", "Single", "a b"},
      {"Other", "Inner", "a \"b\" c"},
      {"Other", "Indented", "yes"},
      {"Other", "Dup", "first"},
      {"Other", "Missing", std::nullopt},
      {"Other", "no equals sign", std::nullopt},
      {"Names", "Xplane", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ini.Value(c.section, c.key), c.expected) << c.section << "/" << c.key;
  // The default is used only when the key is absent. A key that is present but empty returns "".
  EXPECT_EQ(ini.ValueOr("Other", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ValueOr("Other", "Empty", "dflt"), "");
}

TEST(IniFile, AcceptsEveryLineEnd) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    // The last line has no line end, so both a lone CR and the final unterminated line must be
    // accepted.
    const std::string text = std::string("[Other]") + eol + "Version = 10" + eol + "Method = 2";
    const IniFile ini = IniFile::Parse(text);
    EXPECT_EQ(ini.Value("Other", "Version"), "10");
    EXPECT_EQ(ini.Value("Other", "Method"), "2");
  }
  // The UTF-8 byte-order mark before the first section is skipped, so "[Paths]" is still
  // recognised.
  EXPECT_EQ(IniFile::Parse("\xEF\xBB\xBF[Paths]\nXplane = /x\n").Value("Paths", "Xplane"), "/x");
}

TEST(IniFile, MissingFileReadsEmptyAndUnreadableFileRaises) {
  TempDir dir;
  EXPECT_EQ(IniFile::Read(dir.path() / "none.txt").Value("Paths", "Xplane"), std::nullopt);
  // Passing the folder itself makes reading fail, which raises RunError. A missing file, by
  // contrast, reads as empty.
  EXPECT_THROW(IniFile::Read(dir.path()), RunError);  // a folder exists but cannot be read
}

}  // namespace
}  // namespace qvn
