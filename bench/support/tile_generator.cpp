/*
 * Builds the text of a generated tile: a header of properties and definitions, then patches of up
 * to 24 grid rows. Each row is split into strips of up to 125 cells. Most strips are written as
 * strip primitives, and some as one fan per cell or as a triangle list. Each vertex carries a
 * position, a height and two slope components. One patch is water, every fifth patch writes a
 * no-height marker, and a final overlay patch repeats the first rows.
 */
#include "support/tile_generator.h"

#include <cmath>
#include <vector>

#include "params/num_text.h"

namespace qvn::bench {
namespace {

constexpr int StripCells = 125;  // 252 vertices per full strip
constexpr int RowsPerPatch = 24;

class TileText {
 public:
  // cells is the grid's side; a cell spans 1 / cells degree.
  TileText(int west, int south, int cells) : west_(west), south_(south), cells_(cells) {}

  // Grid point (i, j): a little off the regular grid, the same wherever it is written.
  double X(int i, int j) const {
    // Only interior points move, so column 0 lies exactly on west_ and column cells exactly on
    // west_ + 1.
    const double offset = (i > 0 && i < cells_) ? 0.2 * std::sin(i * 12.9898 + j * 78.233) : 0;
    return west_ + (i + offset) / cells_;
  }
  double Y(int i, int j) const {
    const double offset = (j > 0 && j < cells_) ? 0.2 * std::cos(i * 39.3468 + j * 11.135) : 0;
    return south_ + (j + offset) / cells_;
  }
  double Height(double x, double y) const {
    // Rounded to the nearest eighth: for example, 420.3 × 8 = 3362.4, rounded to 3362, and 3362 /
    // 8 = 420.25.
    return std::nearbyint((420 + 180 * std::sin(x * 9.1) * std::cos(y * 7.3) + 25 * std::sin(x * 61 + y * 47)) * 8) / 8;
  }

  void Vertex(int i, int j, bool noHeight, bool water) {
    const double x = X(i, j), y = Y(i, j);
    const double h = water ? 0 : Height(x, y);
    const double e = 1e-4;
    // Central differences over ±1e-4 degrees give the slope along each axis.
    const double dx = (Height(x + e, y) - Height(x - e, y)) / (2 * e * 111120 * std::cos(y * 0.0174533));
    const double dy = (Height(x, y + e) - Height(x, y - e)) / (2 * e * 111120);
    // Dividing by the length of (dx, dy, 1) normalises it; only the first two components are
    // written.
    const double len = std::sqrt(dx * dx + dy * dy + 1);
    out_ += "PATCH_VERTEX ";
    AppendNum(out_, 10, 9, x);
    out_ += ' ';
    AppendNum(out_, 10, 9, y);
    out_ += ' ';
    // Vertices of no-height patches write −32768 in place of the height.
    AppendNum(out_, 10, 9, noHeight ? -32768.0 : h);
    out_ += ' ';
    AppendNum(out_, 10, 9, water ? 0.0 : -dx / len);
    out_ += ' ';
    AppendNum(out_, 10, 9, water ? 0.0 : dy / len);
    out_ += '\n';
  }

  void BeginPatch(int terrain, int flags) {
    out_ += "BEGIN_PATCH " + std::to_string(terrain) + " 0.000000 -1.000000 " + std::to_string(flags) + " 5\n";
  }

  // One row of cells as strips of up to 125 cells, with a fan pair and a list every
  // few strips.
  void Row(int j, bool noHeight, bool water) {
    for (int i0 = 0; i0 < cells_; i0 += StripCells) {
      const int i1 = std::min(cells_, i0 + StripCells);
      // kind cycles through 0 to 22. For example, row 17's second strip gives (119 + 1) % 23 = 5,
      // a fan strip; kind 11 is a list, and every other kind is a plain strip.
      const int kind = (j * 7 + i0 / StripCells) % 23;
      if (kind == 5) {
        for (int i = i0; i < i1; ++i) {  // each cell a fan of two triangles
          out_ += "BEGIN_PRIMITIVE 2\n";
          Vertex(i, j, noHeight, water), Vertex(i + 1, j, noHeight, water);
          Vertex(i + 1, j + 1, noHeight, water), Vertex(i, j + 1, noHeight, water);
          out_ += "END_PRIMITIVE\n";
        }
      } else if (kind == 11) {
        out_ += "BEGIN_PRIMITIVE 0\n";
        for (int i = i0; i < i1; ++i) {
          // Two triangles per cell, three vertices each, so six per cell.
          Vertex(i, j, noHeight, water), Vertex(i + 1, j, noHeight, water), Vertex(i, j + 1, noHeight, water);
          Vertex(i + 1, j, noHeight, water), Vertex(i + 1, j + 1, noHeight, water), Vertex(i, j + 1, noHeight, water);
        }
        out_ += "END_PRIMITIVE\n";
      } else {
        out_ += "BEGIN_PRIMITIVE 1\n";
        // The bound is inclusive: a strip of n cells has n + 1 columns of two vertices, two
        // triangles per cell.
        for (int i = i0; i <= i1; ++i) Vertex(i, j, noHeight, water), Vertex(i, j + 1, noHeight, water);
        out_ += "END_PRIMITIVE\n";
      }
    }
  }

  std::string Build() {
    out_ += "I\n800 written by DSFTool 2.4.0-b1\nDSF2TEXT\n\n# file: generated.dsf\n\n";
    out_ += "# pool 0: 5 planes\n# ter_pools found: 1\n";
    out_ += "DIVISIONS 8\nHEIGHTS 1.000000 -32768.000000  # max encodeable 32767\n";
    out_ += "PROPERTY sim/west " + std::to_string(west_) + "\nPROPERTY sim/east " + std::to_string(west_ + 1) +
            "\nPROPERTY sim/south " + std::to_string(south_) + "\nPROPERTY sim/north " + std::to_string(south_ + 1) +
            "\nPROPERTY sim/planet earth\nPROPERTY sim/creation_agent generated\n";
    out_ += "TERRAIN_DEF terrain_Water\n";
    for (int t = 1; t <= 8; ++t) out_ += "TERRAIN_DEF lib/g10/terrain10/generated_" + std::to_string(t) + ".ter\n";
    out_ += "OBJECT_DEF lib/g10/generated.obj\nPOLYGON_DEF lib/g10/generated.pol\n";
    out_ += "RASTER_DEF elevation\n";
    // Patches split the rows, so exactly one patch holds waterRow and gets terrain 0, the water
    // definition; the others cycle through the eight generated terrains.
    const int waterRow = cells_ / 9;
    for (int j0 = 0; j0 < cells_; j0 += RowsPerPatch) {
      const int j1 = std::min(cells_, j0 + RowsPerPatch);
      const int patch = j0 / RowsPerPatch;
      const bool water = j0 <= waterRow && waterRow < j1;
      const bool noHeight = patch % 5 == 3;
      BeginPatch(water ? 0 : 1 + patch % 8, 1);
      for (int j = j0; j < j1; ++j) Row(j, noHeight, water);
      out_ += "END_PATCH\n";
    }
    // An overlay patch the finder passes over.
    BeginPatch(2, 2);
    // The overlay covers at most four rows, fewer on a smaller grid.
    for (int j = 0; j < std::min(cells_, 4); ++j) Row(j, false, false);
    out_ += "END_PATCH\n# Result code: 0\n";
    // Moving out_ leaves it empty, so Build is meant to be called once per object.
    return std::move(out_);
  }

 private:
  int west_, south_, cells_;
  std::string out_;
};

}  // namespace

std::string GenerateTileText(int west, int south, std::size_t triangles) {
  // Two triangles per cell of a square grid.
  int cells = static_cast<int>(std::sqrt(static_cast<double>(triangles) / 2));
  // A tiny or zero request still gets a 2 × 2 grid.
  if (cells < 2) cells = 2;
  TileText tile(west, south, cells);
  return tile.Build();
}

}  // namespace qvn::bench
