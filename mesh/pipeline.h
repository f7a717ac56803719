#pragma once
// A tile's triangle pipeline after its DSF text is read: the steps in their order.
namespace qvn {

struct Run;
struct TileMesh;

// Runs the steps from finding the triangles in tile.Lines to texture coordinates and
// normals, as the run of run.RunMode does (no elevation step in an AC3D run; its raster
// step is not part of it). Tables no later reader of that run needs are released as
// soon as the next step has them.
void RunTilePipeline(Run& run, TileMesh& tile);

}  // namespace qvn
