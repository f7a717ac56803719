#include "mesh/final_triangles.h"

#include "mesh/image_groups.h"
#include "mesh/multi_image.h"
#include "params/run.h"

namespace qvn {
namespace {

// Whether the table already holds exactly one marker per image, in grid order, so that
// the final list equals it row for row.
bool InGridOrder(const PointTable& table, const std::vector<PointRow>& markers) {
  std::size_t next = 0;
  for (const PointRow& row : table) {
    if (!IsImageMarker(row)) {
      if (next == 0) return false;  // rows before the first marker belong to no image
      continue;
    }
    if (next == markers.size() || row != markers[next]) return false;
    ++next;
  }
  return next == markers.size();
}

}  // namespace

bool NewGoodTrisReadLater(const Run& run) { return run.RunMode == "ac3d" && run.flags.DebugOutput; }

void CreateFinalTriangles(Run& run, TileMesh& tile) {
  PointTable& source = tile.NewGoodTris;
  if (source.empty()) return;
  const RunGeometry& geo = run.geo;
  const int columns = geo.NumLonImages;
  const int rows = geo.NumLatImages;
  run.Log("Creating final triangles for DSF " + run.DSFNumber(), true);
  run.host.SetProgress(0, columns * rows, 1);

  const std::vector<PointRow> markers = GridMarkers(columns, rows);
  PointTable& result = tile.FinalGoodTris;
  if (InGridOrder(source, markers)) {
    // The usual case: nothing to regroup, so the table is handed on whole.
    if (NewGoodTrisReadLater(run)) {
      result = source;
    } else {
      result = std::move(source);
      PointTable().swap(source);
    }
    for (std::size_t k = 0; k < markers.size(); ++k) run.host.StepProgress();
  } else {
    const std::vector<GroupRows> groups = FindImageGroups(source, columns, rows);
    result.assign(source.size(), PointRow{});
    std::size_t at = 0;
    // The list never writes past its size: a table missing some markers makes it grow.
    const auto put = [&](const PointRow& row) {
      if (at < result.size()) {
        result[at] = row;
      } else {
        result.push_back(row);
      }
      ++at;
    };
    for (std::size_t k = 0; k < markers.size(); ++k) {
      put(markers[k]);
      for (std::size_t i = groups[k].begin; i < groups[k].end; ++i) put(source[i]);
      run.host.StepProgress();
    }
  }
  if (run.flags.DebugOutput) WriteGroupedTable(run, "dbg_finalgoodtris", result);
}

}  // namespace qvn
