/*
 * Builds the ordered list of steps for a tile and runs them in that order on one TileMesh, which
 * every step reads and changes in turn. An "ac3d" run gets six steps, has no elevation step and
 * keeps every table. Any other run gets seven steps and frees PlanePoints after sorting and
 * BadTris after the multi-image cut.
 */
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

std::vector<PipelineStep> TilePipelineSteps(const Run& run) {
  // Only the AC3D model shows PlanePoints and BadTris after the cuts.
  if (run.RunMode == "ac3d") {
    return {{"find triangles", FindTrianglesInLines},  {"sort triangles", SortTrianglesInDSF},
            {"area edge", CorrectAreaEdgeTriangles},   {"multi-image cut", CorrectMultiImageTriangles},
            {"final triangles", CreateFinalTriangles}, {"texture coordinates", SetSTCoordinatesAndNormals}};
  }
  return {{"find triangles", FindTrianglesInLines},
          {"sort triangles",
           [](Run& r, TileMesh& tile) {
             SortTrianglesInDSF(r, tile);
             // Swapping with an empty temporary frees the table's storage, which clear() need not
             // do.
             PointTable().swap(tile.PlanePoints);
           }},
          {"area edge", CorrectAreaEdgeTriangles},
          {"multi-image cut",
           [](Run& r, TileMesh& tile) {
             CorrectMultiImageTriangles(r, tile);
             PointTable().swap(tile.BadTris);
           }},
          {"final triangles", CreateFinalTriangles},
          {"elevations", ResolveElevations},
          {"texture and normals", SetSTCoordinatesAndNormals}};
}

void RunTilePipeline(Run& run, TileMesh& tile) {
  for (const PipelineStep& step : TilePipelineSteps(run)) step.run(run, tile);
}

}  // namespace qvn
