/*
 * Builds the marker and unused-slot rows the tables share, resizes GoodEdgeTris entries and frees
 * a tile's tables.
 */
#include "mesh/mesh_tables.h"

#include "params/num_text.h"

namespace qvn {

PointRow ImageMarkerRow(int column, int row) {
  PointRow r{};
  r[Lon] = MeshText::ImageWord();
  r[Lat] = MeshText::Word(FmtNum(1, 0, column + 1));
  r[Elevation] = MeshText::Word(FmtNum(1, 0, row + 1));
  return r;
}

bool IsImageMarker(const PointRow& row) {
  // Only the Lon text is checked, so any row whose Lon is "Image" counts as a marker.
  return row[Lon] == MeshText::ImageWord();
}

PointRow UnusedEdgeSlot() {
  PointRow r;
  r.fill(MeshText::UnusedWord());
  return r;
}

void GoodEdgeEntry::resize(std::size_t slotCount) {
  const std::size_t extra = slotCount > EdgeSlotCount ? slotCount - EdgeSlotCount : 0;
  // Only slots past the twelfth are added or dropped; the fixed twelve keep their contents.
  extra_.resize(extra, UnusedEdgeSlot());
}

void TileMesh::ReleaseTileTables() {
  Lines.clear();
  // Swapping with an empty table frees its storage, which clear would keep.
  PointTable().swap(PlanePoints);
  PointTable().swap(BadTris);
  std::vector<BadEdgeTriangle>().swap(BadEdgeTris);
  std::vector<GoodEdgeEntry>().swap(GoodEdgeTris);
  PointTable().swap(NewGoodTris);
  PointTable().swap(FinalGoodTris);
  SourceWork.reset();
}

}  // namespace qvn
