#pragma once
// Names of DSF tiles and their ten-degree folders, and where a tile's DSF lives in the
// X-Plane installation of each version.
#include <filesystem>
#include <string>

namespace qvn {

struct Run;

// x rounded down to a multiple of ten.
double FloorToTen(double x);
// A whole longitude as sign and three digits, e.g. "-089".
std::string FormatTileLon(double lon);
// A whole latitude as sign and two digits, e.g. "+33".
std::string FormatTileLat(double lat);

// The tile containing (lon, lat), without ".dsf": kind "path" (source DSF of the default
// scenery), "newblock" (the DSF in this run's scenery package), "folder", "overlay" (the
// version 9 object-overlay DSF, else the tile name) and anything else the tile name.
// currentDir is where a bare tile name is looked for first (versions 10 and 11).
std::string GetDSFInfo(const Run& run, const std::string& kind, double lon, double lat,
                       const std::filesystem::path& currentDir = ".");

}  // namespace qvn
