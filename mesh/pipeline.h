#pragma once
// A tile's triangle pipeline after its DSF text is read: the steps in their order.
#include <vector>

namespace qvn {

struct Run;
struct TileMesh;

// One step with the name a benchmark prints for it.
struct PipelineStep {
  const char* name;
  void (*run)(Run&, TileMesh&);
};

// The steps from finding the triangles in tile.Lines to texture coordinates and normals,
// in order, as the run of run.RunMode takes them (no elevation step in an AC3D run; its
// raster step is not part of them). Tables no later reader of that run needs are released
// as soon as the next step has them.
std::vector<PipelineStep> TilePipelineSteps(const Run& run);

// Runs TilePipelineSteps(run) on the tile.
void RunTilePipeline(Run& run, TileMesh& tile);

}  // namespace qvn
