/*
 * Gives the bounds in degrees of grid image (column, row), counting columns east from ImgWest and
 * rows north from ImgSouth.
 */
#include <numbers>

#include "params/num_text.h"
#include "params/run_plan.h"

namespace qvn {

ImageRect ImageRectangle(const RunGeometry& geo, int column, int row) {
  ImageRect r;
  r.west = geo.ImgWest + column * geo.ImgLonSize;
  r.east = geo.ImgWest + (column + 1) * geo.ImgLonSize;
  if (!geo.Mercator) {
    r.south = geo.ImgSouth + row * geo.ImgLatSize;
    r.north = geo.ImgSouth + (row + 1) * geo.ImgLatSize;
  } else {
    // In Mercator mode each row is one ImgLatSize step in Mercator y, so both edges are converted
    // back to degrees; longitude steps stay linear.
    const double base = MercatorY(geo.ImgSouth * std::numbers::pi / 180);
    r.south = InverseMercatorY(base + row * geo.ImgLatSize) * 180 / std::numbers::pi;
    r.north = InverseMercatorY(base + (row + 1) * geo.ImgLatSize) * 180 / std::numbers::pi;
  }
  return r;
}

}  // namespace qvn
