/*
 * Fills missing vertex heights from a square raster of two-byte signed samples stored low byte
 * first. The file's size chooses the grid size. SetGrid lays the one-degree tile over the grid,
 * with latitude taken either linearly or on a Mercator scale. SRTMHeightAt reads the four samples
 * around a position with pread and blends them bilinearly. ReadSRTMElevations opens the raster,
 * checks its size and fills PlanePoints and then BadEdgeTris, stepping the progress bar about 100
 * times per table.
 */
#include "ac3d/raster_elevation.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <numbers>
#include <sys/stat.h>
#include <unistd.h>

#include "mesh/mesh_tables.h"
#include "params/num_text.h"
#include "params/run.h"
#include "params/run_error.h"
#include "params/text_file.h"

namespace qvn {
namespace {

// A grid index for a row or column position: below 0 (or not a number) reads 0, beyond
// the last sample reads the last, so that every read lies inside the file.
std::int64_t ClampIndex(double position, int gridSize) {
  // The negated test also catches NaN. With a grid of 1201, -0.5 gives 0, 12.7 gives 12 and 1300
  // gives 1200.
  if (!(position >= 0)) return 0;
  if (position > gridSize - 1) return gridSize - 1;
  return static_cast<std::int64_t>(position);
}

// Rows after which the progress bar steps: every k-th, k = count / 100 rounded half to even, at least 1.
std::int64_t ProgressInterval(double count) {
  // nearbyint follows the current rounding mode, which by default rounds half to even: 250 rows
  // give 2.5, so k = 2, while 50 rows give 0.5, which rounds to 0 and is raised to 1.
  const double k = std::nearbyint(count / 100);
  return k >= 1 ? static_cast<std::int64_t>(k) : 1;
}

}  // namespace

int SRTMGridSizeFor(std::int64_t fileSize) {
  // Each sample is two bytes, so the size is 2·n·n: 1201 × 1201 × 2 = 2884802 and 256 × 256 × 2 =
  // 131072.
  switch (fileSize) {
    case 131072: return 256;
    case 2884802: return 1201;
    case 25934402: return 3601;
    default: return 0;
  }
}

std::string SRTMFileName(const Run& run) {
  // at throws std::out_of_range when DSFIndex lies outside DSFPaths.
  return run.tiles.DSFPaths.at(static_cast<std::size_t>(run.DSFIndex)) + ".txt.elevation.raw";
}

// Any height at or below -32768 + MatchTolerance counts as missing.
bool IsMissingHeight(double height) { return height + 32768 <= MatchTolerance; }

SRTMFile::SRTMFile(const std::string& fileName) : fileName_(fileName) {
  fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw RunError("Cannot open " + fileName + ": " + std::strerror(errno));
}

SRTMFile::~SRTMFile() { ::close(fd_); }

std::int64_t SRTMFile::Size() const {
  struct stat info;
  if (::fstat(fd_, &info) != 0) throw RunError("Cannot read " + fileName_ + ": " + std::strerror(errno));
  return static_cast<std::int64_t>(info.st_size);
}

void SRTMFile::SetGrid(int gridSize, double west, double south, bool mercator) {
  gridSize_ = gridSize;
  west_ = west;
  south_ = south;
  mercator_ = mercator;
  // Both edges are converted once here, so each lookup needs only one MercatorY call for its own
  // latitude.
  mercSouth_ = MercatorY(south * std::numbers::pi / 180);
  mercNorth_ = MercatorY((south + 1) * std::numbers::pi / 180);
}

std::int16_t SRTMFile::Sample(std::int64_t row, std::int64_t column) const {
  // Samples are stored row by row at two bytes each: with a grid of 1201, row 2 and column 5 lie
  // at byte 2 × (2402 + 5) = 4814.
  const off_t offset = static_cast<off_t>(2 * (row * gridSize_ + column));
  unsigned char bytes[2];
  std::size_t got = 0;
  // pread may return fewer bytes than asked, so the loop reads again from the next offset. EINTR
  // is retried, and end of file throws.
  while (got < 2) {
    const ssize_t n = ::pread(fd_, bytes + got, 2 - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw RunError("Cannot read " + fileName_ + ": " + std::strerror(errno));
    if (n == 0) throw RunError("Cannot read " + fileName_ + ": the file ended early");
    got += static_cast<std::size_t>(n);
  }
  // The low byte comes first, and the 16 bits are read as signed: the bytes 0x18 and 0xFC make
  // 0xFC18, which is -1000.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

double SRTMFile::SRTMHeightAt(double lon, double lat) const {
  const double n = gridSize_;
  const double fx = lon - west_;
  const double fy = mercator_ ? (MercatorY(lat * std::numbers::pi / 180) - mercSouth_) / (mercNorth_ - mercSouth_)
                              : lat - south_;
  // x and y are grid positions from the west and south edges. Rows r - 1 and r bracket y, and
  // columns c and c + 1 bracket x; for n = 1201 and fx = 0.5, x = 600.5 and columns 600 and 601
  // each weigh 0.5.
  const double x = n * fx;
  const double y = n * fy;
  const double c = std::floor(x);
  const double r = std::ceil(y);
  const std::int64_t below = ClampIndex(r - 1, gridSize_);
  const std::int64_t above = ClampIndex(r, gridSize_);
  const std::int64_t left = ClampIndex(c, gridSize_);
  const std::int64_t right = ClampIndex(c + 1, gridSize_);
  const double s1 = Sample(below, left);
  const double s2 = Sample(below, right);
  const double s3 = Sample(above, left);
  const double s4 = Sample(above, right);
  // Each pair of weights sums to 1. When clamping folds two indexes onto one sample, the weights
  // still sum to 1, so a position off the tile returns the edge sample.
  return ((c + 1) - x) * s3 * (y - (r - 1)) + (x - c) * s4 * (y - (r - 1)) + ((c + 1) - x) * s1 * (r - y) +
         (x - c) * s2 * (r - y);
}

void ReadSRTMElevations(Run& run, TileMesh& tile) {
  run.Log("Reading the raw (SRTM) elevation data", true);
  // The converter wrote the raster beside the text it made, in the tile's work folder.
  const std::string fileName = tile.ElevationRasterPath.empty() ? SRTMFileName(run) : tile.ElevationRasterPath;
  const auto index = static_cast<std::size_t>(run.DSFIndex);
  const double west = run.tiles.DSFWest.at(index);
  const double south = run.tiles.DSFSouth.at(index);
  // With no PlanePoints the raster is not opened, and BadEdgeTris is left as it is.
  if (tile.PlanePoints.empty()) return;

  SRTMFile file(HostPath(fileName));
  const int gridSize = SRTMGridSizeFor(file.Size());
  // A raster of the wrong size is only logged, and the run goes on with every height unchanged.
  if (gridSize == 0) {
    run.Log("The file " + fileName + " does not appear to be a valid SRTM file: wrong file size.", true);
    return;
  }
  file.SetGrid(gridSize, west, south, run.params.MercatorLatitudes());
  // Only a grid of 1201 reports "3"; the other two valid sizes report "1".
  const std::string type = gridSize == 1201 ? "3" : "1";
  run.Log("The SRTM file is type " + type + " (" + type + " arc second)", true);
  const double samples = static_cast<double>(gridSize) * gridSize;
  run.Log("There are " + FmtNum(1, 0, samples) + " points in the SRTM file", true);

  // Rows that already have a height are left alone; only missing ones receive the interpolated
  // value.
  const auto fill = [&file](PointRow& row) {
    if (!IsMissingHeight(row[Elevation].Value())) return;
    row[Elevation] = MeshText::Computed(file.SRTMHeightAt(row[Lon].Value(), row[Lat].Value()));
  };

  run.Log("Setting PlanePoints Elevation", true);
  run.host.SetProgress(0, 99, 1);
  const std::int64_t rowInterval = ProgressInterval(static_cast<double>(tile.PlanePoints.size()));
  for (std::size_t i = 0; i < tile.PlanePoints.size(); ++i) {
    fill(tile.PlanePoints[i]);
    if (static_cast<std::int64_t>(i + 1) % rowInterval == 0) run.host.StepProgress();
  }

  run.Log("Setting BadEdgeTris Elevation", true);
  run.host.SetProgress(0, 99, 1);
  // Here the interval uses size - 1: 250 triangles give 2.49, which rounds to 2. An empty table
  // gives a negative k, which becomes 1, and the loop does not run.
  const std::int64_t triangleInterval = ProgressInterval(static_cast<double>(tile.BadEdgeTris.size()) - 1);
  for (std::size_t t = 0; t < tile.BadEdgeTris.size(); ++t) {
    for (PointRow& vertex : tile.BadEdgeTris[t]) fill(vertex);
    if (static_cast<std::int64_t>(t + 1) % triangleInterval == 0) run.host.StepProgress();
  }
}

}  // namespace qvn
