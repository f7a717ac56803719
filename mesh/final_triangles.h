#pragma once
// Step 5 of a tile's pipeline: the final triangle list, grouped by image.
#include "mesh/mesh_tables.h"

namespace qvn {

struct Run;

// Fills tile.FinalGoodTris with every image's marker followed by that image's group of
// tile.NewGoodTris, images in row-major order.
void CreateFinalTriangles(Run& run, TileMesh& tile);

// Whether a later step of the run reads NewGoodTris (the AC3D model's debug object).
bool NewGoodTrisReadLater(const Run& run);

}  // namespace qvn
