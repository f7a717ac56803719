/*
 * Locates each grid image's rows in a marker-grouped table in one pass. A marker is matched by its
 * Lat and Elevation texts against the exact column and row texts that ImageMarkerRow writes.
 * GridMarkers lists those markers in the same row-major order as the group index.
 */
#include "mesh/image_groups.h"

#include "mesh/detail/pair_index.h"

namespace qvn {
namespace {

// Each whole-number text 1..count numbered by its value minus 1, looked up by text.
detail::PairIndex NumberTexts(int count) {
  detail::PairIndex index(static_cast<std::size_t>(count > 0 ? count : 0));
  for (int k = 0; k < count; ++k) {
    bool added = false;
    // Keys are the marker's own number texts, so a number written in any other form names no
    // image.
    index.Add(ImageMarkerRow(k, 0)[Lat].Bits(), 0, added);
  }
  return index;
}

}  // namespace

std::vector<GroupRows> FindImageGroups(const PointTable& table, int columns, int rows) {
  const int images = columns > 0 && rows > 0 ? columns * rows : 0;
  std::vector<GroupRows> groups(static_cast<std::size_t>(images));
  if (images == 0) return groups;
  const detail::PairIndex columnTexts = NumberTexts(columns);
  const detail::PairIndex rowTexts = NumberTexts(rows);
  GroupRows* open = nullptr;  // the group that the rows being passed belong to
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!IsImageMarker(table[i])) continue;
    // Any marker closes the open group, even one naming no image or repeating a found image; rows
    // after such a marker belong to no group.
    if (open != nullptr) open->end = i;
    open = nullptr;
    const std::int32_t c = columnTexts.Find(table[i][Lat].Bits(), 0);
    const std::int32_t r = rowTexts.Find(table[i][Elevation].Bits(), 0);
    if (c < 0 || r < 0) continue;
    // Marker texts "3" and "2" in a 3-column grid give c 2, r 1 and group 1*3+2 = 5.
    GroupRows& g = groups[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                          static_cast<std::size_t>(c)];
    if (g.found) continue;
    g.found = true;
    g.begin = i + 1;
    open = &g;
  }
  if (open != nullptr) open->end = table.size();
  return groups;
}

std::vector<PointRow> GridMarkers(int columns, int rows) {
  std::vector<PointRow> markers;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) markers.push_back(ImageMarkerRow(c, r));
  }
  return markers;
}

}  // namespace qvn
