#pragma once
// Step 6 of a tile's pipeline (X-Plane runs): one height for every vertex position.
#include "mesh/mesh_tables.h"

namespace qvn {

struct Run;

// Gives every later row of tile.FinalGoodTris, and every GoodEdgeTris slot, at the
// position of a FinalGoodTris row the elevation text of the position's first row.
void ResolveElevations(Run& run, TileMesh& tile);

}  // namespace qvn
