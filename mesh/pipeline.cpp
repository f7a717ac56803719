#include "mesh/pipeline.h"

#include "mesh/area_edge.h"
#include "mesh/elevation_resolution.h"
#include "mesh/final_triangles.h"
#include "mesh/multi_image.h"
#include "mesh/texture_normals.h"
#include "mesh/triangle_finding.h"
#include "mesh/triangle_sorting.h"
#include "params/run.h"

namespace qvn {

void RunTilePipeline(Run& run, TileMesh& tile) {
  // Only the AC3D model shows PlanePoints and BadTris after the cuts.
  const bool modelReadsCutInputs = run.RunMode == "ac3d";
  FindTrianglesInLines(run, tile);
  SortTrianglesInDSF(run, tile);
  if (!modelReadsCutInputs) PointTable().swap(tile.PlanePoints);
  CorrectAreaEdgeTriangles(run, tile);
  CorrectMultiImageTriangles(run, tile);
  if (!modelReadsCutInputs) PointTable().swap(tile.BadTris);
  CreateFinalTriangles(run, tile);
  if (run.RunMode != "ac3d") ResolveElevations(run, tile);
  SetSTCoordinatesAndNormals(run, tile);
}

}  // namespace qvn
