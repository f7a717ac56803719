#pragma once
// Where each image's group lies in a table grouped by image markers, found in one pass.
#include <cstddef>
#include <vector>

#include "mesh/mesh_tables.h"

namespace qvn {

// The rows of one image's group: begin..end-1, after its marker.
struct GroupRows {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool found = false;  // the image has a marker
};

// For every image of a columns x rows grid, in row-major order, the group behind the
// first marker that names it by the texts of its numbers; an image without a marker has
// an empty group.
std::vector<GroupRows> FindImageGroups(const PointTable& table, int columns, int rows);

// The row-major list of marker rows of the grid, as the steps write them.
std::vector<PointRow> GridMarkers(int columns, int rows);

}  // namespace qvn
