/*
 * Finds the source triangles that touch the image area. FindTrianglesInLines walks tile.Lines with
 * WalkDSFTriangles and hands each terrain definition, line cursor and triangle to a
 * TriangleFinder. The finder parses each vertex line at most once while it stays in a four-slot
 * cache and codes it against the area rectangle. It appends the three rows of every triangle
 * inside or crossing the rectangle to PlanePoints, with its index line in PointIndex, and crossing
 * triangles also go to BadEdgeTris and BadEdgeIndex. Terrain definitions are counted between
 * StartTerrainDefCount and FinishTerrainDefCount.
 */
#include "mesh/triangle_finding.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "mesh/debug_files.h"
#include "mesh/dsf_words.h"
#include "mesh/mesh_tables.h"
#include "mesh/region_codes.h"
#include "mesh/segment_tests.h"
#include "mesh/source_dsf.h"
#include "mesh/triangle_walker.h"
#include "params/num_text.h"
#include "params/run.h"

namespace qvn {
namespace {

// Words 1 to 6 of a vertex line in one pass, split as DSFWord splits them.
std::array<std::string_view, 6> VertexWords(std::string_view line) {
  // Missing words stay empty views, which RowAt turns into empty fields; the callers read only
  // words 1 to 5.
  std::array<std::string_view, 6> words{};
  std::size_t pos = 0;
  const std::size_t len = line.size();
  for (std::string_view& word : words) {
    while (pos < len && line[pos] == ' ') ++pos;
    if (pos >= len) break;
    std::size_t end = pos;
    while (end < len && line[end] != ' ') ++end;
    word = line.substr(pos, end - pos);
    pos = end;
  }
  return words;
}

class TriangleFinder {
 public:
  TriangleFinder(Run& run, TileMesh& tile)
      : run_(run), tile_(tile), geo_(run.geo), lineCount_(static_cast<std::int64_t>(tile.Lines.size())) {
    // Scales the cursor to 0..99: with 10001 lines the divisor is 100, so cursor 5000 shows 50;
    // the floor of 1 keeps short texts from dividing by zero.
    divisor_ = (lineCount_ - 1) / 100;
    if (divisor_ < 1) divisor_ = 1;
  }

  void TerrainDef(std::size_t line) { CountTerrainDef(tile_, line); }

  void LineCursor(std::size_t cursor) {
    const std::int64_t p = static_cast<std::int64_t>(cursor) / divisor_;
    // The bar moves only when the scaled position grows, not on every line.
    if (p > lastPosition_) {
      lastPosition_ = p;
      run_.host.SetProgress(static_cast<int>(p), 99, 1);
    }
  }

  void Triangle(std::size_t a, std::size_t b, std::size_t c, std::size_t indexLine) {
    const std::size_t vertexLines[3] = {a, b, c};
    double lon[3], lat[3];
    int code[3];
    for (int v = 0; v < 3; ++v) {
      // Copied at once: the next look-up may reuse the place (a fan's centre line and a
      // line four further on share one).
      const Vertex& vertex = VertexAt(vertexLines[v]);
      lon[v] = vertex.lon;
      lat[v] = vertex.lat;
      code[v] = vertex.code;
    }
    bool inside = code[0] == InsideCode && code[1] == InsideCode && code[2] == InsideCode;
    // A triangle not wholly inside still counts as inside when ClassifyTriangle's answer on the
    // three codes is positive; only the rest are tested for crossing the rectangle.
    if (!inside) inside = ClassifyTriangle(code[0], code[1], code[2]) > 0;
    const bool crossing =
        !inside && TriangleCrossesRect(lon[0], lat[0], lon[1], lat[1], lon[2], lat[2], geo_.AreaWest,
                                       geo_.AreaEast, geo_.AreaSouth, geo_.AreaNorth);
    if (!inside && !crossing) return;

    BadEdgeTriangle rows;
    // RowAt may read a line again when two of the triangle's lines share a slot; it returns a
    // copy, so rows keeps each vertex.
    for (int v = 0; v < 3; ++v) rows[v] = RowAt(vertexLines[v]);
    // One PointIndex entry and three PlanePoints rows go in for each kept triangle, in walk order.
    tile_.PointIndex.push_back(static_cast<std::int64_t>(indexLine));
    tile_.PlanePoints.insert(tile_.PlanePoints.end(), rows.begin(), rows.end());
    if (crossing) {
      tile_.BadEdgeIndex.push_back(static_cast<std::int64_t>(indexLine));
      tile_.BadEdgeTris.push_back(rows);
    }
  }

 private:
  struct Vertex {
    std::size_t line = SIZE_MAX;
    std::array<std::string_view, 6> words;
    double lon = 0, lat = 0;
    int code = 0;
    bool hasRow = false;
    PointRow row;
  };

  // The vertex line read once: a strip's vertex belongs to up to three triangles, taken
  // from lines close together, so four places by line number keep each until its last use.
  Vertex& VertexAt(std::size_t line) {
    Vertex& v = vertices_[line % vertices_.size()];
    // A slot holding another line is overwritten and its row marked unbuilt.
    if (v.line != line) {
      v.line = line;
      v.words = VertexWords(tile_.Lines[line]);
      v.lon = ParseNum(v.words[1]);
      v.lat = ParseNum(v.words[2]);
      v.code = RegionCode(v.lon, v.lat, geo_.AreaWest, geo_.AreaEast, geo_.AreaSouth, geo_.AreaNorth);
      v.hasRow = false;
    }
    return v;
  }

  // The vertex's row of PlanePoints: S and T empty, a missing word an empty field.
  PointRow RowAt(std::size_t line) {
    Vertex& v = VertexAt(line);
    if (!v.hasRow) {
      v.row = PointRow{};
      // Lon and lat are stored from the parsed numbers, while elevation and the normals keep their
      // source words.
      v.row[Lon] = MeshText::Computed(v.lon);
      v.row[Lat] = MeshText::Computed(v.lat);
      v.row[Elevation] = MeshText::Word(v.words[3]);
      v.row[NormalX] = MeshText::Word(v.words[4]);
      v.row[NormalZ] = MeshText::Word(v.words[5]);
      v.hasRow = true;
    }
    return v.row;
  }

  Run& run_;
  TileMesh& tile_;
  const RunGeometry& geo_;
  std::array<Vertex, 4> vertices_{};
  std::int64_t lineCount_;
  std::int64_t divisor_;
  std::int64_t lastPosition_ = 0;
};

void WriteFindingDebugFiles(const Run& run, const TileMesh& tile) {
  DebugFile pointIndex(run, "dbg_pointindex");
  for (std::int64_t line : tile.PointIndex) pointIndex.NumberLine(line);
  pointIndex.Close();

  DebugFile planePoints(run, "dbg_planepoints");
  for (const PointRow& row : tile.PlanePoints) planePoints.JoinedLine(row, Lon, 5);
  planePoints.Close();

  DebugFile bepIndex(run, "dbg_bepindex");
  for (std::int64_t line : tile.BadEdgeIndex) bepIndex.NumberLine(line);
  bepIndex.Close();

  DebugFile badEdgePoints(run, "dbg_badedgepoints");
  for (const BadEdgeTriangle& tri : tile.BadEdgeTris)
    for (const PointRow& row : tri) badEdgePoints.JoinedLine(row, Lon, 5);
  badEdgePoints.Close();
}

}  // namespace

void FindTrianglesInDSF(Run& run, TileMesh& tile) {
  ReadSourceDSF(run, tile);
  FindTrianglesInLines(run, tile);
}

void FindTrianglesInLines(Run& run, TileMesh& tile) {
  tile.PointIndex.clear();
  tile.BadEdgeIndex.clear();
  // Terrain definitions found during the walk are counted between these two calls.
  StartTerrainDefCount(tile);
  run.Log("Finding triangles within DSF " + run.DSFNumber(), true);
  run.host.SetProgress(0, 99, 1);

  TriangleFinder finder(run, tile);
  // coverWater decides whether water patches are walked or passed over.
  WalkDSFTriangles(tile.Lines, run.params.CoverWater, finder);

  FinishTerrainDefCount(tile);
  if (run.flags.DebugOutput) WriteFindingDebugFiles(run, tile);
}

}  // namespace qvn
