#pragma once
// Step 1 of a tile's pipeline: the terrain triangles of the source DSF that lie in or
// cross the image area.
namespace qvn {

struct Run;
struct TileMesh;

// Reads the source DSF text of tile run.DSFIndex into tile.Lines, then finds its triangles.
void FindTrianglesInDSF(Run& run, TileMesh& tile);

// Walks tile.Lines and fills PlanePoints, PointIndex, BadEdgeTris, BadEdgeIndex and the
// terrain definition counts; logs, moves the progress bar and writes the debug files.
void FindTrianglesInLines(Run& run, TileMesh& tile);

}  // namespace qvn
