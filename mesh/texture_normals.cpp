#include "mesh/texture_normals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "mesh/debug_files.h"
#include "mesh/detail/computed_text_cache.h"
#include "mesh/image_groups.h"
#include "mesh/detail/pair_index.h"
#include "mesh/multi_image.h"
#include "params/num_text.h"
#include "params/run.h"
#include "params/run_error.h"

namespace qvn {
namespace {

constexpr std::int32_t None = -1;

// Side of a cell of the vertex search, in degrees: more than four times MatchTolerance,
// so a search around a point reaches at most three cells per axis.
constexpr double CellSize = 1e-5;
constexpr double CellLimit = 4e18;

// The cell of a coordinate; monotonic in the coordinate, huge values share the end cells.
std::int64_t CellOf(double v) {
  const double c = std::floor(v / CellSize);
  if (!(c > -CellLimit)) return static_cast<std::int64_t>(-CellLimit);
  if (!(c < CellLimit)) return static_cast<std::int64_t>(CellLimit);
  return static_cast<std::int64_t>(c);
}

// Chains of rows with one key each, in table order.
struct RowChains {
  detail::PairIndex index;
  std::vector<std::int32_t> first;
  std::vector<std::int32_t> last;
  std::vector<std::int32_t> next;

  explicit RowChains(std::size_t rows) : index(rows / 4), next(rows, None) {}

  void Add(std::uint64_t a, std::uint64_t b, std::size_t row) {
    bool added = false;
    const std::int32_t k = index.Add(a, b, added);
    const std::int32_t r = static_cast<std::int32_t>(row);
    if (added) {
      first.push_back(r);
      last.push_back(r);
    } else {
      next[static_cast<std::size_t>(last[static_cast<std::size_t>(k)])] = r;
      last[static_cast<std::size_t>(k)] = r;
    }
  }
  std::int32_t First(std::uint64_t a, std::uint64_t b) const {
    const std::int32_t k = index.Find(a, b);
    return k < 0 ? None : first[static_cast<std::size_t>(k)];
  }
};

// What the normal computation looks up in the final list: rows by their exact position
// texts (to share a normal) and by the cell around their parsed position (to find the
// triangles meeting at a vertex).
class VertexSearch {
 public:
  explicit VertexSearch(const PointTable& rows) : rows_(rows), sameText_(rows.size()), cells_(rows.size()) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const PointRow& row = rows[i];
      if (IsImageMarker(row)) continue;
      sameText_.Add(row[Lon].Bits(), row[Lat].Bits(), i);
      cells_.Add(static_cast<std::uint64_t>(CellOf(row[Lon].Value())),
                 static_cast<std::uint64_t>(CellOf(row[Lat].Value())), i);
    }
  }

  // Calls f on every row whose Lon and Lat texts are those of row.
  template <class F>
  void ForEachSameText(const PointRow& row, F&& f) const {
    for (std::int32_t r = sameText_.First(row[Lon].Bits(), row[Lat].Bits()); r != None;
         r = sameText_.next[static_cast<std::size_t>(r)])
      f(static_cast<std::size_t>(r));
  }

  // The first rows of the triangles of the group [begin, end) that have a vertex within
  // MatchTolerance of (x, y), in table order.
  void TrianglesAt(double x, double y, const GroupRows& group, std::vector<std::size_t>& out) const {
    out.clear();
    if (!group.found) return;
    const std::int64_t cx0 = CellOf(x - 2 * MatchTolerance), cx1 = CellOf(x + 2 * MatchTolerance);
    const std::int64_t cy0 = CellOf(y - 2 * MatchTolerance), cy1 = CellOf(y + 2 * MatchTolerance);
    for (std::int64_t cx = cx0; cx <= cx1; ++cx) {
      for (std::int64_t cy = cy0; cy <= cy1; ++cy) {
        for (std::int32_t r = cells_.First(static_cast<std::uint64_t>(cx), static_cast<std::uint64_t>(cy));
             r != None; r = cells_.next[static_cast<std::size_t>(r)]) {
          const std::size_t row = static_cast<std::size_t>(r);
          if (row < group.begin || row >= group.end) continue;
          const std::size_t tri = group.begin + (row - group.begin) / 3 * 3;
          if (tri + 2 >= group.end) continue;
          out.push_back(tri);
        }
      }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    // Keep the triangles that meet the test itself, not just a nearby cell.
    std::size_t kept = 0;
    for (std::size_t tri : out) {
      bool near = false;
      for (std::size_t v = 0; v < 3 && !near; ++v) {
        const PointRow& p = rows_[tri + v];
        near = std::fabs(p[Lon].Value() - x) < MatchTolerance && std::fabs(p[Lat].Value() - y) < MatchTolerance;
      }
      if (near) out[kept++] = tri;
    }
    out.resize(kept);
  }

 private:
  const PointTable& rows_;
  RowChains sameText_;
  RowChains cells_;
};

// A vector divided by its length; one of length exactly 0 becomes (0, 0, 0).
void Normalize(double v[3]) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length == 0) {
    v[0] = v[1] = v[2] = 0;
    return;
  }
  v[0] = v[0] / length;
  v[1] = v[1] / length;
  v[2] = v[2] / length;
}

void AppendTrace(std::string& out, const PointRow& row, const char* gap) {
  for (int f = Lon; f <= NormalZ; ++f) {
    if (f != Lon) out += gap;
    row[f].AppendTo(out);
  }
  out += '\n';
}

// The averaged face normal at a vertex row of the image (column, row) and, on its
// borders, of the neighbouring images; the trace goes to the run's normals text.
VertexNormal ComputeVertexNormal(Run& run, const PointTable& rows, const VertexSearch& search,
                                 const std::vector<GroupRows>& groups, std::size_t vertexRow,
                                 int column, int imageRow, std::vector<std::size_t>& found,
                                 std::vector<std::size_t>& collected) {
  const RunGeometry& geo = run.geo;
  const PointRow& vertex = rows[vertexRow];
  const double x = vertex[Lon].Value();
  const double y = vertex[Lat].Value();
  const ImageRect rect = ImageRectangle(geo, column, imageRow);
  int c0 = column, c1 = column, r0 = imageRow, r1 = imageRow;
  if (std::fabs(x - rect.west) < MatchTolerance && column >= 1) {
    c0 = column - 1;
  } else if (std::fabs(x - rect.east) < MatchTolerance && column + 1 <= geo.NumLonImages - 1) {
    c1 = column + 1;
  }
  if (std::fabs(y - rect.south) < MatchTolerance && imageRow >= 1) {
    r0 = imageRow - 1;
  } else if (std::fabs(y - rect.north) < MatchTolerance && imageRow + 1 <= geo.NumLatImages - 1) {
    r1 = imageRow + 1;
  }
  collected.clear();
  for (int c = c0; c <= c1; ++c) {
    for (int r = r0; r <= r1; ++r) {
      search.TrianglesAt(x, y, groups[static_cast<std::size_t>(r) * static_cast<std::size_t>(geo.NumLonImages) +
                                      static_cast<std::size_t>(c)],
                         found);
      collected.insert(collected.end(), found.begin(), found.end());
    }
  }

  const bool debug = run.flags.DebugOutput;
  std::string& trace = run.NormalsDebugText;
  if (debug) {
    trace += "Vertex = ";
    AppendTrace(trace, vertex, "   ");
    trace += "NumTris = ";
    AppendNum(trace, 1, 0, static_cast<double>(collected.size()));
    trace += '\n';
    for (std::size_t tri : collected) {
      for (std::size_t v = 0; v < 3; ++v) AppendTrace(trace, rows[tri + v], " ");
    }
  }
  double sumX = 0, sumZ = 0;
  for (std::size_t tri : collected) {
    double v[3][3];
    for (std::size_t k = 0; k < 3; ++k) {
      const PointRow& p = rows[tri + k];
      v[k][0] = p[Lon].Value();
      v[k][1] = p[Lat].Value();
      v[k][2] = p[Elevation].Value();
    }
    double n[3];
    FaceNormal(v, x, y, n);
    sumX = sumX + n[0];
    sumZ = sumZ + n[2];
  }
  VertexNormal result;
  if (!collected.empty()) {
    result.x = sumX / static_cast<double>(collected.size());
    result.z = sumZ / static_cast<double>(collected.size());
  }
  if (debug) {
    trace += "Norms =    X: ";
    AppendNum(trace, CoordWidth, CoordDecimals, result.x);
    trace += "    Z:";
    AppendNum(trace, CoordWidth, CoordDecimals, result.z);
    trace += '\n';
  }
  return result;
}

// S or T held to 0..1; not-a-number gives 0.
double Clamped(double v) {
  if (!(v >= 0)) return 0;
  if (v > 1) return 1;
  return v;
}

}  // namespace

bool RunComputesNormals(const Run& run) { return run.RunMode == "xplane" || run.RunMode == "batch"; }

void FaceNormal(const double v[3][3], double x0, double y0, double out[3]) {
  double frame[3][3];
  for (int k = 0; k < 3; ++k) {
    frame[k][0] = (v[k][0] - x0) * 111120 * std::cos(y0 * std::numbers::pi / 180);
    frame[k][1] = v[k][2];
    frame[k][2] = -v[k][1] * 111120;
  }
  double a[3] = {frame[2][0] - frame[0][0], frame[2][1] - frame[0][1], frame[2][2] - frame[0][2]};
  double b[3] = {frame[1][0] - frame[0][0], frame[1][1] - frame[0][1], frame[1][2] - frame[0][2]};
  Normalize(a);
  Normalize(b);
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
  Normalize(out);
}

void SetSTCoordinatesAndNormals(Run& run, TileMesh& tile) {
  PointTable& rows = tile.FinalGoodTris;
  if (rows.empty()) return;
  const RunGeometry& geo = run.geo;
  const int columns = geo.NumLonImages;
  const int imageRows = geo.NumLatImages;
  run.Log("Setting ST coordinates and vertex normals for DSF " + run.DSFNumber(), true);
  run.host.SetProgress(1, columns * imageRows - 1, 1);
  if (rows.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw RunError("The mesh of DSF " + run.DSFNumber() + " is too large");

  const std::vector<GroupRows> groups = FindImageGroups(rows, columns, imageRows);
  const bool normals = RunComputesNormals(run);
  std::unique_ptr<VertexSearch> search;  // made when the first normal is needed
  std::vector<std::size_t> found, collected;
  detail::ComputedTextCache texts;
  for (int r = 0; r < imageRows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const ImageRect rect = ImageRectangle(geo, c, r);
      const GroupRows& group =
          groups[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)];
      for (std::size_t i = group.begin; i < group.end; ++i) {
        PointRow& row = rows[i];
        const double x = row[Lon].Value();
        const double y = row[Lat].Value();
        row[S] = texts.Text(Clamped((x - rect.west) / (rect.east - rect.west)));
        row[T] = texts.Text(Clamped((y - rect.south) / (rect.north - rect.south)));
      }
      if (normals) {
        for (std::size_t i = group.begin; i < group.end; ++i) {
          if (rows[i][NormalX].Value() != NoValue && rows[i][NormalZ].Value() != NoValue) continue;
          if (!search) search = std::make_unique<VertexSearch>(rows);
          const VertexNormal n = ComputeVertexNormal(run, rows, *search, groups, i, c, r, found, collected);
          const MeshText nx = MeshText::Computed(n.x);
          const MeshText nz = MeshText::Computed(n.z);
          search->ForEachSameText(rows[i], [&](std::size_t j) {
            rows[j][NormalX] = nx;
            rows[j][NormalZ] = nz;
          });
        }
      }
      run.host.StepProgress();
    }
  }
  if (run.flags.DebugOutput) WriteGroupedTable(run, "dbg_finalgoodtriswithSTnorms", rows);
}

}  // namespace qvn
