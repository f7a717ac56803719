/*
 * Tests MD5Digest against reference vectors, then DSFFileFault on files written into a temporary
 * folder. Each case puts bytes under a name, and the check must return an empty string for a whole
 * DSF or the path followed by one reason. A whole DSF here is the "XPLNEDSF" magic, then content,
 * then the raw 16-byte MD5 of every byte before it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "process/dsf_check.h"
#include "support/temp_folder.h"

namespace qvn {
namespace {

// Writes each byte as two lowercase hex digits, high nibble first, so 16 bytes give 32 characters
// to compare with the published vectors.
std::string Hex(const std::array<unsigned char, 16>& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : digest) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// The footer is the raw digest, not its hex spelling, appended directly after the bytes it covers.
std::string WithDigest(const std::string& bytes) {
  const auto digest = MD5Digest(bytes);
  return bytes + std::string(digest.begin(), digest.end());
}

TEST(MD5DigestTest, MatchesTheReferenceVectors) {
  EXPECT_EQ(Hex(MD5Digest("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Hex(MD5Digest("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hex(MD5Digest("message digest")), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_EQ(
      Hex(MD5Digest("12345678901234567890123456789012345678901234567890123456789012345678901234567890")),
      "57edf4a22be3c955ac49da2e2107b67a");
}

// The smallest whole file is the 8-byte magic plus its 16-byte digest, 24 bytes; short.dsf keeps
// 23 of them, so it must report "cut short" rather than a checksum mismatch.
TEST(DSFFileFaultTest, OnlyAWholeDSFPasses) {
  test::TempFolder dir;
  const auto path = [&](const std::string& name) { return (dir.path() / name).string(); };
  // Larger than the check's read buffer, so the footer straddles reads.
  std::string body = "XPLNEDSF";
  // Grows the body past 200000 bytes with a pattern that changes with i, so no stretch repeats the
  // same way and every position counts in the digest.
  for (int i = 0; body.size() < 200000; ++i) body += static_cast<char>(i * 7 + i / 251);
  const std::string good = WithDigest(body);
  std::string changed = good;
  // Flipping the lowest bit of a middle byte keeps the size but must break the checksum.
  changed[changed.size() / 2] ^= 1;
  std::filesystem::create_directory(path("folder.dsf"));
  // A FIFO must not stall the check waiting for a writer.
  ASSERT_EQ(::mkfifo(path("fifo.dsf").c_str(), 0600), 0);

  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // written under name; none for the missing file, folder and FIFO
    std::string fault;                 // after the path
  } cases[] = {
      {"good.dsf", good, ""},
      {"smallest.dsf", WithDigest("XPLNEDSF"), ""},
      {"missing.dsf", std::nullopt, " does not exist"},
      {"folder.dsf", std::nullopt, " is not a file"},
      {"fifo.dsf", std::nullopt, " is not a file"},
      {"magic.dsf", WithDigest("XPLNEDSX" + body.substr(8)), " is not a DSF file"},
      {"packed.dsf", std::string("7z\xbc\xaf\x27\x1c", 6) + good, " is not a DSF file"},
      {"cut.dsf", good.substr(0, good.size() - 1), " is cut short or damaged: its checksum does not match"},
      {"changed.dsf", changed, " is cut short or damaged: its checksum does not match"},
      {"half.dsf", good.substr(0, good.size() / 2), " is cut short or damaged: its checksum does not match"},
      {"short.dsf", WithDigest("XPLNEDSF").substr(0, 23), " is cut short"},
      {"magic_only.dsf", "XPLNEDSF", " is cut short"},
      {"magic_cut.dsf", "XPLN", " is cut short"},
      {"empty.dsf", "", " is empty"},
  };
  for (const Case& c : cases) {
    const std::string name = c.name;
    // Cases without bytes rely on the folder and FIFO made above, or on the name never being
    // written.
    if (c.bytes) std::ofstream(path(name), std::ios::binary) << *c.bytes;
    // An empty expected fault means the file passes; otherwise the full path comes first, then the
    // reason.
    EXPECT_EQ(DSFFileFault(path(name)), c.fault.empty() ? "" : path(name) + c.fault) << name;
  }
}

}  // namespace
}  // namespace qvn
