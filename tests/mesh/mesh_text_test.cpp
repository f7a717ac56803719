#include <gtest/gtest.h>

#include "mesh/dsf_lines.h"
#include "mesh/mesh_tables.h"

namespace qvn {
namespace {

TEST(MeshText, KeepsSourceWordsVerbatimAndComputedValuesCanonical) {
  struct Case {
    MeshText text;
    const char* expectedText;
    double expectedValue;
  } cases[] = {
      {MeshText::Word("200"), "200", 200},
      {MeshText::Word("-32768"), "-32768", -32768},
      {MeshText::Word("0.0"), "0.0", 0},
      {MeshText::Word("-88.500000000"), "-88.500000000", -88.5},
      {MeshText::Computed(-88.5), "-88.500000000", -88.5},
      {MeshText::Computed(-0.0000000001), "-0.000000000", 0},
      {MeshText::Word("-9999"), "-9999", -9999},
      {MeshText::Empty(), "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text.Text(), c.expectedText);
    EXPECT_EQ(c.text.Value(), c.expectedValue) << c.expectedText;
  }
  EXPECT_TRUE(MeshText::Word("-88.500000000").SameText(MeshText::Computed(-88.5)));
  EXPECT_FALSE(MeshText::Word("-88.5").SameText(MeshText::Computed(-88.5)));
  EXPECT_TRUE(IsImageMarker(ImageMarkerRow(0, 0)));
  EXPECT_EQ(ImageMarkerRow(2, 4)[Lat].Text(), "3");
  EXPECT_EQ(UnusedEdgeSlot()[T].Text(), "-9999");
}

TEST(DSFLines, SplitsAtEveryKindOfLineEnd) {
  DSFLines lines(std::string("a\r\nb\rc\n\nd"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(lines[1], "b");
  EXPECT_EQ(lines[2], "c");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "d");
  EXPECT_EQ(DSFLines(std::string("x\n")).size(), 1u);
}

}  // namespace
}  // namespace qvn
