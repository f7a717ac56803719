#pragma once
// The run plan: image grid, image area, margin and the DSF tiles the area touches.
#include <string>
#include <vector>

#include "params/job_parameters.h"

namespace qvn {

struct RunGeometry {
  int NumLonImages = 0;
  int NumLatImages = 0;
  long long FirstImageX = 0;
  long long FirstImageY = 0;
  double AreaWest = 0, AreaEast = 0, AreaSouth = 0, AreaNorth = 0;
  double ImgWest = 0, ImgSouth = 0, ImgEast = 0, ImgNorth = 0;
  double ImgLonSize = 0;
  double ImgLatSize = 0;  // degrees per row, or Mercator ordinate per row
  double MercNorth = 0, MercSouth = 0, MercStep = 0, MercImgNorth = 0;
  double MarginImages = 4.0;
  double MarginWest = 0, MarginSouth = 0;
  bool Mercator = false;  // image rows of equal Mercator ordinate
};

// Rectangle of one image of the grid (column c, row r, both from 0, south row first).
struct ImageRect {
  double west, east, south, north;
};
ImageRect ImageRectangle(const RunGeometry& geo, int column, int row);

// Parallel arrays over the tiles, south row first, each row west to east.
struct DSFTileList {
  std::vector<int> DSFWest, DSFEast, DSFSouth, DSFNorth;
  std::vector<std::string> DSFPaths;
  std::vector<std::string> DSFFolders;
  std::vector<std::string> DSFFiles;
  std::vector<std::string> DSFOverlayPaths;
  std::size_t size() const { return DSFPaths.size(); }
};

// The grid of lonImages by latImages images at the parameters' coordinates and the area it
// covers, as a run plans them; start numbers are left 0 and nothing is checked.
RunGeometry PlanImageGrid(const JobParameters& params, int lonImages, int latImages);

struct Run;
// First step of every run: validate and copy the parameters, plan the grid and tiles.
void PrepareRun(Run& run);

}  // namespace qvn
