/*
 * Copies the found triangles from PlanePoints into BadTris three rows at a time with S and T
 * empty, appending to whatever BadTris already holds. In debug-output runs for version 10 or 11,
 * triangles whose heights MixedNoElevation flags are also kept, as lon, lat and elevation only, in
 * WaterEdgeTris and its debug file; WaterEdgeTris is cleared on every call.
 */
#include "mesh/triangle_sorting.h"

#include <cmath>

#include "mesh/debug_files.h"
#include "mesh/mesh_tables.h"
#include "mesh/segment_tests.h"
#include "params/run.h"

namespace qvn {
namespace {

// The first five fields of a row; S and T stay empty.
PointRow WithoutTexture(const PointRow& row) {
  PointRow copy;
  for (int f = Lon; f <= NormalZ; ++f) copy[f] = row[f];
  return copy;
}

PointRow WaterEdgeRow(const PointRow& row) {
  PointRow copy;
  for (int f = Lon; f <= Elevation; ++f) copy[f] = row[f];
  return copy;
}

}  // namespace

void SortTrianglesInDSF(Run& run, TileMesh& tile) {
  tile.WaterEdgeTris.clear();
  const PointTable& points = tile.PlanePoints;
  if (points.empty()) return;

  run.Log("Sorting triangles within DSF " + run.DSFNumber(), true);
  run.host.SetProgress(0, 99, 1);

  const bool debug = run.flags.DebugOutput;
  const bool collectWaterEdges = debug && (run.params.Version == "10" || run.params.Version == "11");
  const std::size_t rowCount = points.size();
  // Gives about 300 progress steps: 9000 rows give a step of 30, and since i grows by 3, every
  // tenth triangle steps the bar.
  long long step = static_cast<long long>(std::nearbyint(static_cast<double>(rowCount) / 300));
  if (step < 1) step = 1;

  tile.BadTris.reserve(tile.BadTris.size() + rowCount);
  // A last group of fewer than three rows is skipped.
  for (std::size_t i = 0; i + 2 < rowCount;) {
    if (collectWaterEdges &&
        MixedNoElevation(points[i][Elevation].Value(), points[i + 1][Elevation].Value(),
                         points[i + 2][Elevation].Value())) {
      for (std::size_t k = i; k < i + 3; ++k) tile.WaterEdgeTris.push_back(WaterEdgeRow(points[k]));
    }
    for (std::size_t k = i; k < i + 3; ++k) tile.BadTris.push_back(WithoutTexture(points[k]));
    i += 3;
    if (static_cast<long long>(i) % step == 0) run.host.StepProgress();
  }

  if (debug && !tile.WaterEdgeTris.empty()) {
    DebugFile waterEdges(run, "dbg_wateredgetris");
    for (const PointRow& row : tile.WaterEdgeTris) waterEdges.TrailingBlankLine(row, Lon, 3);
    waterEdges.Close();
  }
}

}  // namespace qvn
