#pragma once
// Step 2 of a tile's pipeline: hands the found triangles to the cutting steps.
namespace qvn {

struct Run;
struct TileMesh;

// Copies every PlanePoints triangle into BadTris and, in debug-output mode with X-Plane
// 10 and 11, collects the water-edge triangles into WaterEdgeTris and its debug file.
void SortTrianglesInDSF(Run& run, TileMesh& tile);

}  // namespace qvn
