#pragma once
// The draped-polygon definition (.pol) of every image of a method-2 run.
#include <string>

#include "params/run_plan.h"

namespace qvn {

struct Run;

// One image's edges, load centre and extents in metres.
struct ImageMeasure {
  ImageRect edges;
  double centreLat = 0, centreLon = 0;
  double eastWestMetres = 0, northSouthMetres = 0;
  double size = 0;  // the larger extent
};
// The measure of image (column, row) of the grid.
ImageMeasure MeasureImage(const RunGeometry& geo, int column, int row);

// The definition file's text for image (column, row).
std::string PolygonDefinitionText(const Run& run, int column, int row);
// Writes one .pol file per image into the package's "polygons" folder and fills
// run.DefinitionLines with their POLYGON_DEF lines in grid order.
void WritePOLFiles(Run& run);

}  // namespace qvn
