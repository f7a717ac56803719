#pragma once
// The mesh tables of one tile, handed from pipeline step to step and released after
// the tile. Field-major tables of the design are held row by row here; the order of
// rows and their texts are what matter.
#include <array>
#include <cstdint>
#include <vector>

#include "mesh/dsf_lines.h"
#include "mesh/mesh_text.h"

namespace qvn {

inline constexpr int PointFieldCount = 7;
inline constexpr int EdgeSlotCount = 12;
inline constexpr double NoValue = -9999;
inline constexpr double NoElevation = -32768;
inline const double Epsilon = 1.0 / 1e9;
inline constexpr double MatchTolerance = 1e-6;

enum Field : int { Lon = 0, Lat = 1, Elevation = 2, NormalX = 3, NormalZ = 4, S = 5, T = 6 };

// One vertex of one triangle; three consecutive rows are a triangle.
using PointRow = std::array<MeshText, PointFieldCount>;
using PointTable = std::vector<PointRow>;
using BadEdgeTriangle = std::array<PointRow, 3>;
using GoodEdgeEntry = std::array<PointRow, EdgeSlotCount>;

// The marker row that opens an image's group: Lon "Image", Lat column+1, Elevation row+1.
PointRow ImageMarkerRow(int column, int row);
bool IsImageMarker(const PointRow& row);
// An unused GoodEdgeTris slot: "-9999" in all seven fields.
PointRow UnusedEdgeSlot();

struct TileMesh {
  DSFLines Lines;  // DSFLines
  std::int32_t TerrainDefCount = 0;
  std::int32_t TerrainDefEndLine = 0;

  PointTable PlanePoints;
  PointTable BadTris;
  PointTable WaterEdgeTris;
  std::vector<BadEdgeTriangle> BadEdgeTris;
  std::vector<GoodEdgeEntry> GoodEdgeTris;
  PointTable NewGoodTris;
  PointTable FinalGoodTris;
  std::vector<std::int64_t> PointIndex;
  std::vector<std::int64_t> BadEdgeIndex;

  // Releases the per-tile tables (not PointIndex, BadEdgeIndex, WaterEdgeTris).
  void ReleaseTileTables();
};

}  // namespace qvn
