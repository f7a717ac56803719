/*
 * Gives every vertex position of the final triangle list one height text, that of its first row. A
 * later row at the same exact coordinates takes that text, and so does any GoodEdgeTris slot
 * there. The first pass keys positions by coordinate bits in a pair index and chains each
 * position's rows through nextRow. The second pass chains matching slots through nextSlot. The
 * third pass walks each chain from its first row, rewrites differing elevations and logs each
 * rewrite when debugging.
 */
#include "mesh/elevation_resolution.h"

#include <bit>
#include <cmath>
#include <limits>

#include "mesh/detail/pair_index.h"
#include "params/run.h"
#include "params/run_error.h"

namespace qvn {
namespace {

// A position as exact bits of its parsed coordinates; -0 and +0 are one position. A
// coordinate that is not a number matches nothing, not even itself.
bool PositionKey(const PointRow& row, std::uint64_t& a, std::uint64_t& b) {
  // Adding 0.0 turns -0.0 into +0.0, so both signs give the same key bits.
  const double x = row[Lon].Value() + 0.0;
  const double y = row[Lat].Value() + 0.0;
  if (std::isnan(x) || std::isnan(y)) return false;
  a = std::bit_cast<std::uint64_t>(x);
  b = std::bit_cast<std::uint64_t>(y);
  return true;
}

// Every position of the final list with its rows, and the GoodEdgeTris slots there, in
// table order; positions are numbered by their first row.
struct Position {
  std::int32_t firstRow;
  std::int32_t lastRow;
  std::int32_t firstSlot = -1;
  std::int32_t lastSlot = -1;
};

constexpr std::int32_t None = -1;

}  // namespace

void ResolveElevations(Run& run, TileMesh& tile) {
  run.Log("Resolving Elevations", true);
  PointTable& rows = tile.FinalGoodTris;
  if (rows.empty()) return;
  run.host.SetProgress(0, 99, 1);
  const std::size_t n = rows.size();
  double d = std::nearbyint(static_cast<double>(n) / 100);
  if (d < 1) d = 1;
  // With 1000 rows stepEvery is 10, giving steps at rows 0, 10, ..., 990 to fill 0..99; up to 149
  // rows step on every row.
  const std::size_t stepEvery = static_cast<std::size_t>(d);
  // Every GoodEdgeTris slot in entry and slot order; entries may carry more than twelve.
  std::vector<PointRow*> slots;
  for (GoodEdgeEntry& entry : tile.GoodEdgeTris)
    for (PointRow& slot : entry) slots.push_back(&slot);
  // Row and slot numbers are held as int32 with -1 for none, so both counts must stay below its
  // maximum.
  if (n >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
      slots.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw RunError("The mesh of DSF " + run.DSFNumber() + " is too large");

  detail::PairIndex index(n / 4);
  std::vector<Position> positions;
  std::vector<std::int32_t> nextRow(n, None);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t a, b;
    // Markers, and rows with a not-a-number coordinate, join no chain and are never changed.
    if (IsImageMarker(rows[i]) || !PositionKey(rows[i], a, b)) continue;
    bool added = false;
    const std::int32_t p = index.Add(a, b, added);
    const std::int32_t row = static_cast<std::int32_t>(i);
    if (added) {
      positions.push_back(Position{row, row});
    } else {
      // A repeated position links its previous last row to this one, so each chain runs in table
      // order; positions are numbered in order of their first row.
      nextRow[static_cast<std::size_t>(positions[static_cast<std::size_t>(p)].lastRow)] = row;
      positions[static_cast<std::size_t>(p)].lastRow = row;
    }
  }
  std::vector<std::int32_t> nextSlot(slots.size(), None);
  for (std::size_t s = 0; s < nextSlot.size(); ++s) {
    std::uint64_t a, b;
    if (!PositionKey(*slots[s], a, b)) continue;
    const std::int32_t p = index.Find(a, b);
    // Slots at a position that no FinalGoodTris row has are left alone.
    if (p < 0) continue;
    Position& pos = positions[static_cast<std::size_t>(p)];
    const std::int32_t slot = static_cast<std::int32_t>(s);
    if (pos.firstSlot == None) {
      pos.firstSlot = slot;
    } else {
      nextSlot[static_cast<std::size_t>(pos.lastSlot)] = slot;
    }
    pos.lastSlot = slot;
  }

  const bool debug = run.flags.DebugOutput;
  const auto resolved = [&](const char* what, const PointRow& first, MeshText old) {
    std::string text = "DEBUG:   Resolved ";
    text += what;
    text += " ==> ";
    first[Lon].AppendTo(text);
    text += ' ';
    first[Lat].AppendTo(text);
    text += " ==> ";
    first[Elevation].AppendTo(text);
    text += " <== ";
    old.AppendTo(text);
    run.Log(text, true);
  };
  std::size_t nextPosition = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (nextPosition < positions.size() &&
        static_cast<std::size_t>(positions[nextPosition].firstRow) == i) {
      const Position& pos = positions[nextPosition++];
      const PointRow& first = rows[i];
      const double height = first[Elevation].Value();
      for (std::int32_t j = nextRow[i]; j != None; j = nextRow[static_cast<std::size_t>(j)]) {
        MeshText& e = rows[static_cast<std::size_t>(j)][Elevation];
        // Compared by parsed value, so a differently written text of the same number stays as it
        // is, while a not-a-number height never matches and is always rewritten.
        if (e.Value() == height) continue;
        if (debug) resolved("FinalGoodTri", first, e);
        e = first[Elevation];
      }
      for (std::int32_t s = pos.firstSlot; s != None; s = nextSlot[static_cast<std::size_t>(s)]) {
        MeshText& e = (*slots[static_cast<std::size_t>(s)])[Elevation];
        if (e.Value() == height) continue;
        if (debug) resolved("GoodEdgeTri", first, e);
        e = first[Elevation];
      }
    }
    if (i % stepEvery == 0) run.host.StepProgress();
  }
}

}  // namespace qvn
