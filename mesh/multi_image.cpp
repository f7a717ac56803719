#include "mesh/multi_image.h"

#include <algorithm>
#include <cmath>

#include "mesh/debug_files.h"
#include "mesh/detail/computed_text_cache.h"
#include "mesh/region_codes.h"
#include "mesh/triangle_clipping.h"
#include "params/run.h"

namespace qvn {
namespace {

// How far beyond a triangle's bounds an image may lie and still be cut against it; wider
// than every rounding of the cut's tests, which never reach past the triangle.
constexpr double BucketMargin = 1e-6;

// The image columns (or rows) whose span [lo[k], hi[k]] meets [from, to], as a range
// first..last; empty when last < first.
struct SpanRange {
  int first;
  int last;
};

SpanRange Overlapping(const std::vector<double>& lo, const std::vector<double>& hi, double from, double to) {
  const int count = static_cast<int>(lo.size());
  // Spans run upwards: the first that ends at or after `from`, then on while they start
  // at or before `to`.
  int first = static_cast<int>(std::partition_point(hi.begin(), hi.end(), [&](double h) { return h < from; }) -
                               hi.begin());
  int last = static_cast<int>(std::partition_point(lo.begin(), lo.end(), [&](double l) { return l <= to; }) -
                              lo.begin()) -
             1;
  // One more on each side guards against a span edge rounded the other way.
  first = std::max(0, first - 1);
  last = std::min(count - 1, last + 1);
  return {first, last};
}

bool Ascending(const std::vector<double>& v) {
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (!std::isfinite(v[k])) return false;
    if (k > 0 && !(v[k - 1] <= v[k])) return false;
  }
  return true;
}

// The images each triangle is cut against: those whose rectangle comes near the
// triangle's bounds. Listed image by image, triangles in table order.
class ImageBuckets {
 public:
  ImageBuckets(const RunGeometry& geo, const PointTable& tris) : columns_(geo.NumLonImages), rows_(geo.NumLatImages) {
    for (int c = 0; c < columns_; ++c) {
      const ImageRect r = ImageRectangle(geo, c, 0);
      west_.push_back(r.west);
      east_.push_back(r.east);
    }
    for (int r = 0; r < rows_; ++r) {
      const ImageRect rect = ImageRectangle(geo, 0, r);
      south_.push_back(rect.south);
      north_.push_back(rect.north);
    }
    searchable_ = Ascending(west_) && Ascending(east_) && Ascending(south_) && Ascending(north_);
    const std::size_t images = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    start_.assign(images + 1, 0);
    const std::size_t triCount = tris.size() / 3;
    // Counted first, then filled, so every list is in one block in table order.
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<std::size_t> fill;
      if (pass == 1) {
        for (std::size_t k = 1; k <= images; ++k) start_[k] += start_[k - 1];
        entries_.resize(start_[images]);
        fill.assign(start_.begin(), start_.end() - 1);
      }
      for (std::size_t t = 0; t < triCount; ++t) {
        ForEachImageNear(tris, t, [&](std::size_t image) {
          if (pass == 0) {
            ++start_[image + 1];
          } else {
            entries_[fill[image]++] = static_cast<std::uint32_t>(t);
          }
        });
      }
    }
  }

  // How many (triangle, image) pairs there are to cut.
  std::size_t Pairs() const { return entries_.size(); }

  // The triangles to cut against image (column-major index r * columns + c).
  template <class F>
  void ForEachTriangle(std::size_t image, F&& f) const {
    for (std::size_t k = start_[image]; k < start_[image + 1]; ++k) f(entries_[k]);
  }

 private:
  template <class F>
  void ForEachImageNear(const PointTable& tris, std::size_t t, F&& f) const {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool finite = true;
    for (int v = 0; v < 3; ++v) {
      const PointRow& row = tris[3 * t + static_cast<std::size_t>(v)];
      const double x = row[Lon].Value();
      const double y = row[Lat].Value();
      finite = finite && std::isfinite(x) && std::isfinite(y);
      if (v == 0) {
        minX = maxX = x;
        minY = maxY = y;
      } else {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    SpanRange cs{0, columns_ - 1};
    SpanRange rs{0, rows_ - 1};
    if (searchable_ && finite) {
      cs = Overlapping(west_, east_, minX - BucketMargin, maxX + BucketMargin);
      rs = Overlapping(south_, north_, minY - BucketMargin, maxY + BucketMargin);
    }
    const double fromX = minX - BucketMargin, toX = maxX + BucketMargin;
    const double fromY = minY - BucketMargin, toY = maxY + BucketMargin;
    for (int r = rs.first; r <= rs.last; ++r) {
      if (searchable_ && finite && !(south_[r] <= toY && north_[r] >= fromY)) continue;
      for (int c = cs.first; c <= cs.last; ++c) {
        if (searchable_ && finite && !(west_[c] <= toX && east_[c] >= fromX)) continue;
        f(static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c));
      }
    }
  }

  int columns_;
  int rows_;
  std::vector<double> west_, east_, south_, north_;
  bool searchable_ = false;
  std::vector<std::size_t> start_;
  std::vector<std::uint32_t> entries_;
};

// The seven texts of a cut point: a value a source vertex holds keeps that vertex's
// 9-decimal text, any other is written anew.
class PointTexts {
 public:
  PointTexts() : noValue_(MeshText::Computed(NoValue)), zero_(MeshText::Computed(0)) {}

  void SetTriangle(const PointRow* rows, const ClipVertex* v) {
    for (int k = 0; k < 3; ++k) {
      const double values[5] = {v[k].lon, v[k].lat, v[k].elevation, v[k].normalX, v[k].normalZ};
      for (int f = 0; f < 5; ++f) {
        value_[k][f] = values[f];
        text_[k][f] = detail::CanonicalText(rows[k][f]);
      }
    }
  }

  PointRow Row(const PolygonPoint& p) {
    PointRow row;
    const double values[PointFieldCount] = {p.lon, p.lat, p.elevation, p.normalX, p.normalZ, p.s, p.t};
    for (int f = 0; f < PointFieldCount; ++f) row[f] = Text(f, values[f]);
    return row;
  }

 private:
  MeshText Text(int field, double v) {
    if (field < 5) {
      for (int k = 0; k < 3; ++k) {
        if (std::bit_cast<std::uint64_t>(value_[k][field]) == std::bit_cast<std::uint64_t>(v))
          return text_[k][field];
      }
    }
    if (v == NoValue) return noValue_;
    if (std::bit_cast<std::uint64_t>(v) == 0) return zero_;
    return cache_.Text(v);
  }

  double value_[3][5] = {};
  MeshText text_[3][5];
  MeshText noValue_;
  MeshText zero_;
  detail::ComputedTextCache cache_;
};

}  // namespace

void AppendFan(const std::vector<PointRow>& points, PointTable& out) {
  // Every piece is fanned from its first point, however many points it has.
  for (std::size_t k = 2; k < points.size(); ++k) {
    out.push_back(points[0]);
    out.push_back(points[k - 1]);
    out.push_back(points[k]);
  }
}

void WriteGroupedTable(const Run& run, const char* stem, const PointTable& table) {
  DebugFile file(run, stem);
  for (const PointRow& row : table) file.TrailingBlankLine(row, 0, PointFieldCount);
  file.Close();
}

void CorrectMultiImageTriangles(Run& run, TileMesh& tile) {
  const PointTable& bad = tile.BadTris;
  if (bad.empty()) return;
  const RunGeometry& geo = run.geo;
  run.Log("Correcting multi-image triangles within DSF " + run.DSFNumber(), true);
  run.host.SetProgress(0, geo.NumLonImages * geo.NumLatImages, 1);

  const bool missingHeightRules = run.Version() >= 10;
  const ImageBuckets buckets(geo, bad);
  PointTexts texts;
  std::vector<PointRow> pieceRows;
  PointTable& out = tile.NewGoodTris;
  // Room for a few triangles per pair, so the table is not copied as it grows; space
  // never written costs address space only.
  out.reserve(out.size() + buckets.Pairs() * 9 + static_cast<std::size_t>(geo.NumLonImages) *
                                                     static_cast<std::size_t>(geo.NumLatImages));
  for (int r = 0; r < geo.NumLatImages; ++r) {
    for (int c = 0; c < geo.NumLonImages; ++c) {
      out.push_back(ImageMarkerRow(c, r));
      const ImageRect rect = ImageRectangle(geo, c, r);
      const std::size_t image = static_cast<std::size_t>(r) * static_cast<std::size_t>(geo.NumLonImages) +
                                static_cast<std::size_t>(c);
      buckets.ForEachTriangle(image, [&](std::uint32_t t) {
        const PointRow* rows = &bad[3 * static_cast<std::size_t>(t)];
        ClipVertex v[3];
        int code[3];
        for (int k = 0; k < 3; ++k) {
          v[k] = ClipVertex{rows[k][Lon].Value(), rows[k][Lat].Value(), rows[k][Elevation].Value(),
                            rows[k][NormalX].Value(), rows[k][NormalZ].Value()};
          code[k] = RegionCode(v[k].lon, v[k].lat, rect.west, rect.east, rect.south, rect.north);
        }
        const ClipPolygon piece = ClipTriangleByRect(code[0], code[1], code[2], v[0], v[1], v[2], rect.west,
                                                     rect.east, rect.south, rect.north, true, missingHeightRules);
        if (piece.NothingLeft()) return;
        texts.SetTriangle(rows, v);
        pieceRows.clear();
        for (const PolygonPoint& p : piece) pieceRows.push_back(texts.Row(p));
        AppendFan(pieceRows, out);
      });
      run.host.StepProgress();
    }
  }
  if (run.flags.DebugOutput) WriteGroupedTable(run, "dbg_newgoodtris", out);
}

}  // namespace qvn
