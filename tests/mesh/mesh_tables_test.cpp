/*
 * Tests the mesh table helpers. Sentinel texts compare by parsed value, while SameText and ==
 * compare the exact text. A GoodEdgeEntry filled with UnusedEdgeSlot keeps the "-9999" word in
 * slots a triangle does not use. ImageMarkerRow writes one-based column and row words.
 * ReleaseTileTables empties the per-tile lists but keeps WaterEdgeTris and the two index lists.
 */
#include "mesh/mesh_tables.h"

#include <gtest/gtest.h>

namespace qvn {
namespace {

TEST(MeshTables, SentinelsAreComparedByParsedValue) {
  // Every form, whether short word, nine-decimal word, computed value or unused word, parses to
  // NoValue.
  const MeshText noValueWritten[] = {MeshText::Word("-9999"), MeshText::Word("-9999.000000000"),
                                     MeshText::Computed(NoValue), MeshText::UnusedWord()};
  for (const MeshText& t : noValueWritten) EXPECT_EQ(t.Value(), NoValue) << t.Text();
  const MeshText noElevationWritten[] = {MeshText::Word("-32768"),
                                         MeshText::Word("-32768.000000000"),
                                         MeshText::Computed(NoElevation)};
  for (const MeshText& t : noElevationWritten) EXPECT_EQ(t.Value(), NoElevation) << t.Text();
  // Same number, different texts: only the five-character form is the unused slot's text.
  EXPECT_EQ(MeshText::Computed(NoValue).Text(), "-9999.000000000");
  // SameText compares text, and the computed nine-decimal form differs from the five-character
  // unused word.
  EXPECT_FALSE(MeshText::Computed(NoValue).SameText(MeshText::UnusedWord()));
  EXPECT_TRUE(MeshText::Word("-9999").SameText(MeshText::UnusedWord()));
}

TEST(MeshTables, GoodEdgeEntryWithOneTriangleLeavesNineUnusedSlots) {
  GoodEdgeEntry entry;
  // The entry is filled before writing, so slots 3 onward hold the unused slot rather than default
  // values.
  entry.fill(UnusedEdgeSlot());
  for (int slot = 0; slot < 3; ++slot) {
    // Slot k fields get k + 0.5. Slot 2 becomes 2.5, written in the canonical form "2.500000000".
    for (int f = 0; f < PointFieldCount; ++f) entry[slot][f] = MeshText::Computed(slot + 0.5);
  }
  for (int slot = 3; slot < EdgeSlotCount; ++slot) {
    for (int f = 0; f < PointFieldCount; ++f) {
      // Untouched slots keep both the "-9999" text and the NoValue value.
      EXPECT_EQ(entry[slot][f].Text(), "-9999") << slot << " " << f;
      EXPECT_EQ(entry[slot][f].Value(), NoValue);
    }
  }
  EXPECT_EQ(entry[2][Lon].Text(), "2.500000000");
}

TEST(MeshTables, ImageMarkerRowHoldsColumnAndRowFromOne) {
  // Column 9 and row 0 become the words "10" and "1", because markers count from one.
  const PointRow marker = ImageMarkerRow(9, 0);
  EXPECT_EQ(marker[Lon].Text(), "Image");
  EXPECT_EQ(marker[Lat].Text(), "10");
  EXPECT_EQ(marker[Elevation].Text(), "1");
  // Only Lon, Lat and Elevation are written; the other fields are empty.
  for (int f : {NormalX, NormalZ, S, T}) EXPECT_TRUE(marker[f].IsEmpty()) << f;
  EXPECT_TRUE(IsImageMarker(marker));
  // Groups are found by exact text: "10" is the marker's, "10.0" is not.
  EXPECT_TRUE(marker[Lat] == MeshText::Word("10"));
  EXPECT_FALSE(marker[Lat] == MeshText::Word("10.0"));
  PointRow vertex{};
  vertex[Lon] = MeshText::Computed(10);
  EXPECT_FALSE(IsImageMarker(vertex));
  // A default row whose Lon is the word "Image" counts as a marker whatever its other fields hold.
  EXPECT_TRUE(IsImageMarker(PointRow{MeshText::Word("Image")}));
}

TEST(MeshTables, ReleaseKeepsOnlyTheListsTheNextTileEmpties) {
  TileMesh tile;
  const PointRow row = ImageMarkerRow(0, 0);
  tile.PlanePoints.push_back(row);
  tile.BadTris.push_back(row);
  tile.WaterEdgeTris.push_back(row);
  tile.BadEdgeTris.push_back({row, row, row});
  tile.GoodEdgeTris.emplace_back();
  tile.NewGoodTris.push_back(row);
  tile.FinalGoodTris.push_back(row);
  tile.PointIndex.push_back(4);
  tile.BadEdgeIndex.push_back(4);
  // BadEdgeTris and GoodEdgeTris were filled as well and must come back empty.
  tile.ReleaseTileTables();
  EXPECT_TRUE(tile.PlanePoints.empty());
  EXPECT_TRUE(tile.BadTris.empty());
  EXPECT_TRUE(tile.BadEdgeTris.empty());
  EXPECT_TRUE(tile.GoodEdgeTris.empty());
  EXPECT_TRUE(tile.NewGoodTris.empty());
  EXPECT_TRUE(tile.FinalGoodTris.empty());
  EXPECT_EQ(tile.Lines.size(), 0u);
  // WaterEdgeTris, PointIndex and BadEdgeIndex survive the release with their one entry each.
  EXPECT_EQ(tile.WaterEdgeTris.size(), 1u);
  EXPECT_EQ(tile.PointIndex.size(), 1u);
  EXPECT_EQ(tile.BadEdgeIndex.size(), 1u);
}

}  // namespace
}  // namespace qvn
