#pragma once
// Step 3 of a tile's pipeline: the part of every crossing triangle outside the image
// area, cut into triangles that the new mesh keeps in the crossing triangle's place.
#include <vector>

#include "mesh/mesh_tables.h"
#include "mesh/triangle_clipping.h"

namespace qvn {

struct Run;
struct TileMesh;

// Fills GoodEdgeTris with one entry per BadEdgeTris triangle, in the same order; logs,
// moves the progress bar and writes the debug file.
void CorrectAreaEdgeTriangles(Run& run, TileMesh& tile);

// The outside part of one crossing triangle as pieces of three points each, clockwise.
// The pieces always cover exactly the triangle's part outside the closed area.
std::vector<PolygonPoint> AreaEdgePieces(const BadEdgeTriangle& triangle, double west, double east,
                                         double south, double north, bool missingHeightRules);

}  // namespace qvn
