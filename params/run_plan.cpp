/*
 * Turns a run's copied parameters into its plan. PrepareRun asks the host to validate and copy the
 * parameters. PlanGeometry then reads the image counts and start numbers, checks their ranges and
 * has PlanImageGrid fill run.geo with the grid, the area and the margin. ListTiles covers that
 * area with one-degree DSF tiles and fills run.tiles with their edges and names. Last, every tile
 * path is checked on disk to set AllDSFFound.
 */
#include "params/run_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <system_error>

#include "params/num_text.h"
#include "params/run.h"
#include "params/run_error.h"
#include "params/tile_naming.h"
#include "params/whole_number.h"

namespace qvn {

namespace {

// The globe has 360 columns and 180 rows of DSF tiles.
constexpr double MaxTiles = 360.0 * 180.0;
// Edges beyond this many degrees cannot name a tile in whole-number arithmetic.
constexpr double MaxEdgeDegrees = 1e9;

int ImageCount(const std::string& text, const char* field) {
  // Text that is no whole number counts as 0 images here; only values outside the int range raise.
  const long long count = ReadWholeNumber(text).value_or(0);
  if (count > std::numeric_limits<int>::max() || count < std::numeric_limits<int>::min())
    throw RunError(std::string("The number of images in ") + field + " is too large: " + text);
  return static_cast<int>(count);
}

long long ImageStart(const std::string& text, const char* field) {
  const std::optional<long long> start = ReadWholeNumber(text);
  // Unlike the counts, a start that is no whole number raises.
  if (!start) throw RunError(std::string("'") + text + "' is not a valid whole number for " + field);
  return *start;
}

// Image names write their numbers through doubles, exact up to 2^53.
constexpr long long MaxImageNumber = 1LL << 53;

// Raises unless every image number from start on, count of them, is written exactly.
void CheckImageNumbers(long long start, int count, const char* field) {
  const long long last = std::max(0LL, static_cast<long long>(count) - 1);
  // Example: a count of 5 gives last 4, so a start of 2^53 − 3 raises, because its last image,
  // 2^53 + 1, could not be written exactly.
  if (start < -MaxImageNumber || start > MaxImageNumber - last)
    throw RunError(std::string("The image numbers from ") + field + " " + std::to_string(start) +
                   " on are too large to name the images");
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Whole degrees below an edge; a whole east (north) edge above the west (south) edge
// opens no further tile.
double TileCount(double low, double high) {
  // Example: 10.5 to 12.0 gives 12 − 10 + 1 = 3, less one because 12 is whole and above 10.5,
  // leaving tiles 10 and 11; 10.5 to 12.3 keeps 3; 12 to 10 gives −1, which ListTiles rejects.
  double count = std::floor(high) - std::floor(low) + 1;
  if (high == std::floor(high) && high > low) count -= 1;
  return count;
}

void CheckArea(const RunGeometry& geo) {
  for (double edge : {geo.AreaWest, geo.AreaEast, geo.AreaSouth, geo.AreaNorth}) {
    // Written as a negated test so that a NaN edge, for which every comparison is false, also
    // raises.
    if (!(std::fabs(edge) <= MaxEdgeDegrees))
      throw RunError("The image area has an edge that is not a usable number of degrees: west " +
                     FmtNum(1, 9, geo.AreaWest) + ", east " + FmtNum(1, 9, geo.AreaEast) +
                     ", south " + FmtNum(1, 9, geo.AreaSouth) + ", north " +
                     FmtNum(1, 9, geo.AreaNorth));
  }
}

void PlanGeometry(Run& run) {
  const JobParameters& p = run.params;
  const int lonImages = ImageCount(p.LonImages, "LonImages");
  const int latImages = ImageCount(p.LatImages, "LatImages");
  const long long firstX = ImageStart(p.XImageStart, "XImageStart");
  const long long firstY = ImageStart(p.YImageStart, "YImageStart");
  // Every later step counts the images of the grid in an int.
  if (static_cast<long long>(lonImages) * latImages > std::numeric_limits<int>::max())
    throw RunError("The image grid of " + p.LonImages + " by " + p.LatImages + " images is too large");
  CheckImageNumbers(firstX, lonImages, "XImageStart");
  CheckImageNumbers(firstY, latImages, "YImageStart");

  run.geo = PlanImageGrid(p, lonImages, latImages);
  // PlanImageGrid leaves the start numbers at 0, so they are set here.
  run.geo.FirstImageX = firstX;
  run.geo.FirstImageY = firstY;
}

void ListTiles(Run& run) {
  const RunGeometry& geo = run.geo;
  DSFTileList& tiles = run.tiles;
  const int version = run.Version();

  CheckArea(geo);
  const double columnCount = TileCount(geo.AreaWest, geo.AreaEast);
  const double rowCount = TileCount(geo.AreaSouth, geo.AreaNorth);
  // The limit of one globe of tiles keeps columns, rows and their product within int and size_t.
  if (columnCount < 0 || rowCount < 0 || columnCount > MaxTiles || rowCount > MaxTiles ||
      columnCount * rowCount > MaxTiles)
    throw RunError("The image area cannot be covered by DSF tiles: " + FmtNum(1, 0, columnCount) +
                   " columns by " + FmtNum(1, 0, rowCount) + " rows");
  const int columns = static_cast<int>(columnCount);
  const int rows = static_cast<int>(rowCount);
  const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);

  tiles.DSFWest.resize(count);
  tiles.DSFEast.resize(count);
  tiles.DSFSouth.resize(count);
  tiles.DSFNorth.resize(count);
  tiles.DSFPaths.resize(count);
  tiles.DSFFolders.resize(count);
  tiles.DSFFiles.resize(count);
  // Overlay paths are kept only for versions other than 8; for version 8 that array is not
  // resized.
  if (version != 8) tiles.DSFOverlayPaths.resize(count);

  run.Log("Getting the DSF file list", true);
  run.Log("Number of DSF files to process = " + FmtNum(1, 0, static_cast<double>(count)));

  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::size_t i = static_cast<std::size_t>(r) * columns + c;
      // A tile's edges are the whole degree at or below AreaWest + c and the next one; with
      // AreaWest 10.5, column 1 spans 11 to 12.
      tiles.DSFWest[i] = static_cast<int>(std::floor(geo.AreaWest + c));
      tiles.DSFEast[i] = static_cast<int>(std::floor(geo.AreaWest + c + 1));
      tiles.DSFSouth[i] = static_cast<int>(std::floor(geo.AreaSouth + r));
      tiles.DSFNorth[i] = static_cast<int>(std::floor(geo.AreaSouth + r + 1));
      const double lon = tiles.DSFWest[i];
      const double lat = tiles.DSFSouth[i];

      tiles.DSFPaths[i] = GetDSFInfo(run, "newblock", lon, lat) + ".dsf";
      // With NewBlock set, the scenery's own Custom Scenery tile is kept when it exists; otherwise
      // the installed tile's path replaces it.
      if (!(run.params.NewBlock && FileExists(tiles.DSFPaths[i])))
        tiles.DSFPaths[i] = GetDSFInfo(run, "path", lon, lat) + ".dsf";
      tiles.DSFFolders[i] = GetDSFInfo(run, "folder", lon, lat);
      tiles.DSFFiles[i] = GetDSFInfo(run, "file", lon, lat);
      if (version != 8) tiles.DSFOverlayPaths[i] = GetDSFInfo(run, "overlay", lon, lat) + ".dsf";

      run.Log("DSF " + FmtNum(1, 0, static_cast<double>(i + 1)) + " = " + tiles.DSFPaths[i]);
    }
  }
  run.Log("Got the DSF file list");
}

}  // namespace

RunGeometry PlanImageGrid(const JobParameters& p, int lonImages, int latImages) {
  RunGeometry geo;
  constexpr double pi = std::numbers::pi;

  geo.NumLonImages = lonImages;
  geo.NumLatImages = latImages;

  // ParseNum gives 0 for text that is no number, so such an edge is planned at 0 degrees.
  const double W = ParseNum(p.LonWest);
  const double E = ParseNum(p.LonEast);
  const double S = ParseNum(p.LatSouth);
  const double N = ParseNum(p.LatNorth);
  geo.ImgWest = W;
  geo.ImgEast = E;
  geo.ImgSouth = S;
  geo.ImgNorth = N;

  geo.AreaWest = W;
  geo.AreaSouth = S;
  geo.Mercator = p.MercatorLatitudes();

  // With EntireArea the four coordinates bound the whole area and one image is a share of it;
  // otherwise they bound the first image, and the area is that image repeated.
  if (p.EntireArea()) {
    geo.AreaEast = E;
    geo.AreaNorth = N;
    // Example: west 10, east 12 and 4 columns give an image east edge of 10.5.
    geo.ImgEast = (E - W) / geo.NumLonImages + W;
    geo.MercNorth = MercatorY(N * pi / 180);
    geo.MercSouth = MercatorY(S * pi / 180);
    // MercStep is one row's share of the Mercator span; it becomes the row height when Mercator is
    // set.
    geo.MercStep = (geo.MercNorth - geo.MercSouth) / geo.NumLatImages;
    geo.MercImgNorth = geo.MercStep + geo.MercSouth;
    if (!geo.Mercator)
      geo.ImgNorth = (N - S) / geo.NumLatImages + S;
    else
      geo.ImgNorth = InverseMercatorY(geo.MercImgNorth) * 180 / pi;
  } else {
    // Example: a first image from 10 to 10.5 with 4 columns gives an area east edge of 12.
    geo.AreaEast = (E - W) * geo.NumLonImages + W;
    geo.MercNorth = MercatorY(N * pi / 180);
    geo.MercSouth = MercatorY(S * pi / 180);
    geo.MercStep = geo.MercNorth - geo.MercSouth;
    // MercNorth is reassigned here to the north edge of all rows: NumLatImages steps stacked above
    // the south edge.
    geo.MercNorth = geo.NumLatImages * geo.MercStep + geo.MercSouth;
    if (!geo.Mercator)
      geo.AreaNorth = (N - S) * geo.NumLatImages + S;
    else
      geo.AreaNorth = InverseMercatorY(geo.MercNorth) * 180 / pi;
  }

  geo.ImgLonSize = geo.ImgEast - geo.ImgWest;
  // With Mercator the row size is in Mercator ordinate, not degrees, so the margin's south edge is
  // converted back through InverseMercatorY.
  geo.ImgLatSize = geo.Mercator ? geo.MercStep : geo.ImgNorth - geo.ImgSouth;

  geo.MarginImages = 4.0;
  // The margin reaches MarginImages image widths west of the first image and as many rows south of
  // it.
  geo.MarginWest = geo.ImgWest - geo.MarginImages * geo.ImgLonSize;
  if (!geo.Mercator)
    geo.MarginSouth = geo.ImgSouth - geo.MarginImages * geo.ImgLatSize;
  else
    geo.MarginSouth =
        InverseMercatorY(MercatorY(geo.ImgSouth * pi / 180) - geo.MarginImages * geo.ImgLatSize) *
        180 / pi;
  return geo;
}

void PrepareRun(Run& run) {
  // The host both validates the parameters and fills run.params and run.paths; every later step
  // reads only these copies.
  const bool valid = run.host.RunValidation(run.params, run.paths);
  run.flags.ValidationOK = valid;
  if (!valid) return;

  if (run.flags.SingleImageDebug) run.Log("*** Single Image Debug Mode ***", true);
  if (run.flags.DebugOutput) run.Log("*** Debug Output Mode ***", true);

  PlanGeometry(run);
  ListTiles(run);

  bool allFound = true;
  for (const std::string& path : run.tiles.DSFPaths) {
    if (!FileExists(path)) allFound = false;
  }
  run.flags.AllDSFFound = allFound;
  // Method 2 goes on with missing tiles, so the flag is forced true after the notice is logged.
  if (!allFound && run.params.MethodNumber() == 2) {
    run.Log("One or more of the DSF files could not be found.  Continuing with Method 2.", true);
    run.flags.AllDSFFound = true;
  }
  if (!run.flags.AllDSFFound) {
    run.Log(
        "One or more of the DSF files could not be found.  Make sure you have the necessary "
        "scenery installed and try again.",
        true);
  }
}

}  // namespace qvn
