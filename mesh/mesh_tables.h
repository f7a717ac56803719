#pragma once
// The mesh tables of one tile, handed from pipeline step to step and released after
// the tile. Field-major tables of the design are held row by row here; the order of
// rows and their texts are what matter.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mesh/dsf_lines.h"
#include "mesh/mesh_text.h"
#include "process/work_folder.h"

namespace qvn {

inline constexpr int PointFieldCount = 7;
inline constexpr int EdgeSlotCount = 12;
inline constexpr double NoValue = -9999;
inline constexpr double NoElevation = -32768;
inline const double Epsilon = 1.0 / 1e9;
// Geometry inputs within Epsilon of zero, and not-a-number, count as zero.
inline double SnapToZero(double v) { return (std::isnan(v) || std::fabs(v) <= Epsilon) ? 0.0 : v; }
inline constexpr double MatchTolerance = 1e-6;

enum Field : int { Lon = 0, Lat = 1, Elevation = 2, NormalX = 3, NormalZ = 4, S = 5, T = 6 };

// One vertex of one triangle; three consecutive rows are a triangle.
using PointRow = std::array<MeshText, PointFieldCount>;
using PointTable = std::vector<PointRow>;
using BadEdgeTriangle = std::array<PointRow, 3>;

// The marker row that opens an image's group: Lon "Image", Lat column+1, Elevation row+1.
PointRow ImageMarkerRow(int column, int row);
bool IsImageMarker(const PointRow& row);
// An unused GoodEdgeTris slot: "-9999" in all seven fields.
PointRow UnusedEdgeSlot();

// One GoodEdgeTris entry: the outside part of one crossing triangle, three slots per
// piece. Every entry has at least EdgeSlotCount slots (four pieces), which behave as a
// fixed array; an outside part that needs more pieces carries them in further slots
// after slot 11, so readers walk all size() slots. Unused slots hold "-9999".
class GoodEdgeEntry {
 public:
  GoodEdgeEntry() = default;
  std::size_t size() const { return EdgeSlotCount + extra_.size(); }
  PointRow& operator[](std::size_t slot) {
    return slot < EdgeSlotCount ? first_[slot] : extra_[slot - EdgeSlotCount];
  }
  const PointRow& operator[](std::size_t slot) const {
    return slot < EdgeSlotCount ? first_[slot] : extra_[slot - EdgeSlotCount];
  }
  // Sets every slot to row.
  void fill(const PointRow& row) {
    first_.fill(row);
    for (PointRow& r : extra_) r = row;
  }
  // Slot by slot, slot 0 first, through the slots past the twelfth.
  template <class Entry, class Row>
  class SlotIterator {
   public:
    using value_type = PointRow;
    using difference_type = std::ptrdiff_t;
    SlotIterator() = default;
    SlotIterator(Entry* entry, std::size_t slot) : entry_(entry), slot_(slot) {}
    Row& operator*() const { return (*entry_)[slot_]; }
    Row* operator->() const { return &(*entry_)[slot_]; }
    SlotIterator& operator++() { ++slot_; return *this; }
    SlotIterator operator++(int) { SlotIterator old = *this; ++slot_; return old; }
    bool operator==(const SlotIterator& o) const { return slot_ == o.slot_; }
   private:
    Entry* entry_ = nullptr;
    std::size_t slot_ = 0;
  };
  using iterator = SlotIterator<GoodEdgeEntry, PointRow>;
  using const_iterator = SlotIterator<const GoodEdgeEntry, const PointRow>;
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size()}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // Grows or shrinks to slotCount slots (never below EdgeSlotCount); new slots are unused.
  void resize(std::size_t slotCount);

 private:
  std::array<PointRow, EdgeSlotCount> first_{};
  std::vector<PointRow> extra_;
};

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

  // Where the source DSF was converted; the converter's rasters lie there until the tile is done.
  std::shared_ptr<WorkFolder> SourceWork;
  // The elevation raster the converter wrote beside the tile's text.
  std::string ElevationRasterPath;
  // The text was one kept beside the source DSF by a debug run, and read instead of converting.
  bool ReadKeptText = false;

  // Releases the per-tile tables (not PointIndex, BadEdgeIndex, WaterEdgeTris) and the work folder.
  void ReleaseTileTables();
};

}  // namespace qvn
