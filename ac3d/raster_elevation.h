#pragma once
// Missing heights of a tile's triangles, filled from the elevation raster that DSFTool
// leaves beside the tile's DSF text (X-Plane 10 and 11).
#include <cstdint>
#include <string>

namespace qvn {

struct Run;
struct TileMesh;

// The raster's samples per row and column for a file of fileSize bytes; 0 for any other size.
int SRTMGridSizeFor(std::int64_t fileSize);

// The raster file of a text kept beside the tile's source DSF: its path followed by
// ".txt.elevation.raw". A tile read by ReadSourceDSF names its own in ElevationRasterPath.
std::string SRTMFileName(const Run& run);

// True when a height counts as missing: NoElevation or anything below it.
bool IsMissingHeight(double height);

// The raster of one tile, open for reading, sampled four samples at a time.
class SRTMFile {
 public:
  // Opens the file read-only; raises RunError when it cannot be opened.
  explicit SRTMFile(const std::string& fileName);
  ~SRTMFile();
  SRTMFile(const SRTMFile&) = delete;
  SRTMFile& operator=(const SRTMFile&) = delete;

  // The file's size in bytes; raises RunError when it cannot be taken.
  std::int64_t Size() const;
  // Lays the grid over the tile whose south-west corner is (west, south), one degree each way.
  void SetGrid(int gridSize, double west, double south, bool mercator);
  // The height interpolated from the four samples around (lon, lat); positions off the
  // tile take the nearest samples inside the file.
  double SRTMHeightAt(double lon, double lat) const;

 private:
  // The sample of (row, column), both within 0 .. grid size - 1.
  std::int16_t Sample(std::int64_t row, std::int64_t column) const;

  std::string fileName_;
  int fd_ = -1;
  int gridSize_ = 0;
  double west_ = 0, south_ = 0;
  bool mercator_ = false;
  double mercSouth_ = 0, mercNorth_ = 0;
};

// Replaces every missing height of PlanePoints and BadEdgeTris by the raster's height;
// a raster of the wrong size is reported and leaves every height as it was.
void ReadSRTMElevations(Run& run, TileMesh& tile);

}  // namespace qvn
