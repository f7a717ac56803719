#pragma once
// Step 4 of a tile's pipeline: cutting the triangles of BadTris along every image's
// rectangle into NewGoodTris, grouped by image.
#include <vector>

#include "mesh/mesh_tables.h"

namespace qvn {

struct Run;

// Fills tile.NewGoodTris with one marker per image of the grid, in row-major order,
// each followed by the fanned pieces of the BadTris triangles inside that image.
void CorrectMultiImageTriangles(Run& run, TileMesh& tile);

// Appends the triangles (p0, p1, p2), (p0, p2, p3), ... of a piece's points in fan order.
void AppendFan(const std::vector<PointRow>& points, PointTable& out);

// The rows the debug files of the grouped tables hold: each field and a blank, per row.
void WriteGroupedTable(const Run& run, const char* stem, const PointTable& table);

}  // namespace qvn
