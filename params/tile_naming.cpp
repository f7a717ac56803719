/*
 * Builds DSF tile names and the folder, file and path strings a run needs for a tile. The two
 * formatters pad a whole-degree longitude to a sign and three digits, and a latitude to a sign and
 * two. GetDSFInfo joins these names with the scenery layout of the run's version. For versions 10
 * and 11 it searches the disk for the tile before falling back to a built path.
 */
#include "params/tile_naming.h"

#include <cmath>
#include <system_error>
#include <vector>

#include "params/num_text.h"
#include "params/run.h"
#include "params/text_file.h"

namespace qvn {

namespace {

// Replaces the leading "-" of a negative number's text with the given padded sign.
std::string PadNegative(const std::string& number, const char* sign) {
  // Example: "-7" with "-00" gives "-007".
  return sign + number.substr(1);
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(HostPath(path), ec);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(HostPath(path), ec);
}

// The first of the folders holding fileName as "folder/fileName", or fileName itself when
// it lies in currentDir; empty when none has it. Each folder is tested as a whole, so a
// folder whose name holds ":" is never split into others.
std::string SearchTile(const std::string& fileName, const std::vector<std::string>& folders,
                       const std::filesystem::path& currentDir) {
  std::error_code ec;
  // A file in currentDir is returned as the bare name, before any folder is tried.
  if (std::filesystem::is_regular_file(currentDir / fileName, ec)) return fileName;
  for (const std::string& folder : folders) {
    const std::string candidate = folder + "/" + fileName;
    if (IsFile(candidate)) return candidate;
  }
  return {};
}

}  // namespace

// Example: 47 gives 40 and −3 gives −10, the south-west corner of the ten-degree block.
double FloorToTen(double x) { return std::floor(x / 10) * 10; }

std::string FormatTileLon(double lon) {
  const double x = lon + 0.0;  // a negative zero names the tile +000
  const std::string number = FmtNum(1, 0, x);
  // Examples: 7 gives "+007", 45 "+045", 120 "+120", −7 "-007" and −45 "-045"; −120 already has
  // three digits and is returned as it is.
  if (x >= 0 && x < 10) return "+00" + number;
  if (x >= 10 && x < 100) return "+0" + number;
  if (x >= 100) return "+" + number;
  if (x > -10 && x < 0) return PadNegative(number, "-00");
  if (x > -100 && x <= -10) return PadNegative(number, "-0");
  return number;
}

std::string FormatTileLat(double lat) {
  const double y = lat + 0.0;
  const std::string number = FmtNum(1, 0, y);
  // Examples: 5 gives "+05", 45 "+45", −5 "-05" and −45 "-45".
  if (y >= 0 && y < 10) return "+0" + number;
  if (y >= 10) return "+" + number;
  if (y > -10 && y < 0) return PadNegative(number, "-0");
  return number;
}

std::string GetDSFInfo(const Run& run, const std::string& kind, double lon, double lat,
                       const std::filesystem::path& currentDir) {
  const int version = run.Version();
  const std::string& xplane = run.paths.XPlanePath;

  std::string terrain;
  std::string overlayTerrain;
  switch (version) {
    case 11:
    case 10:
      terrain = "Global Scenery";
      break;
    case 9:
      if (IsFolder(xplane + "/" + "Global Scenery")) {
        terrain = "Global Scenery\\-global terrain-\\Earth nav data";
        overlayTerrain = "Global Scenery\\-global overlays-\\Earth nav data";
      } else {
        terrain = "Custom Scenery\\-global terrain-\\Earth nav data";
        overlayTerrain = "Custom Scenery\\-global overlays-\\Earth nav data";
      }
      break;
    default:
      terrain = "Resources\\default scenery\\DSF 820 Earth\\Earth nav data";
      break;
  }
  // For "newblock" the terrain folder is the run's own scenery under Custom Scenery, and the path
  // is built from it below just as for "path".
  if (kind == "newblock") terrain = "Custom Scenery/" + run.params.Scenery + "/" + "Earth nav data";

  const double tileLon = std::floor(lon);
  const double tileLat = std::floor(lat);
  // Example: lon −75.5 and lat 40.2 give tile −76 and 40, so the folder is "+40-080" and the tile
  // "+40-076".
  const std::string folder = FormatTileLat(FloorToTen(tileLat)) + FormatTileLon(FloorToTen(tileLon));
  const std::string tile = FormatTileLat(tileLat) + FormatTileLon(tileLon);

  if (kind == "folder") return folder;
  if (kind == "overlay" && version == 9)
    return HostPath(xplane + "/" + overlayTerrain + "/" + folder + "/" + tile);
  // Any other kind, including "file" and "overlay" outside version 9, returns the bare tile name.
  if (kind != "path" && kind != "newblock") return tile;

  // Versions other than 10 and 11 get a built path with no disk search; HostPath turns its
  // backslashes into "/".
  if (version != 10 && version != 11)
    return HostPath(xplane + "\\" + terrain + "\\" + folder + "\\" + tile);

  const std::string base = xplane + "/" + terrain;
  // Tried in this order after currentDir: the terrain folder itself, then its ten-degree
  // subfolder.
  std::vector<std::string> folders = {base, base + "/" + folder};
  if (version == 10) {
    for (const char* extra : {"Bug Fixes", "Extra Islands", "Recuts 1030"})
      folders.push_back(base + "/" + extra + "/" + "Earth nav data" + "/" + folder);
  }
  std::string found = SearchTile(tile + ".dsf", folders, currentDir);
  if (!found.empty()) {
    found.resize(found.size() - 4);  // the caller appends ".dsf"
    return HostPath(found);
  }
  const char* global = version == 11 ? "\\X-Plane 11 Global Scenery\\Earth nav data\\"
                                     : "\\X-Plane 10 Global Scenery\\Earth nav data\\";
  // With no match, the path inside the version's Global Scenery folder is returned even when no
  // file is there.
  return HostPath(xplane + "\\" + terrain + global + folder + "\\" + tile);
}

}  // namespace qvn
