/*
 * Builds the draped-polygon definition text of each image and writes one .pol file per image.
 * MeasureImage gives an image's edges, centre and extents in metres, and PolygonDefinitionText
 * turns these into the SCALE and LOAD_CENTER lines. WritePOLFiles walks the image grid, writes
 * each file and stores its POLYGON_DEF line in run.DefinitionLines at the image's ImageIndex.
 */
#include "xplane/polygon_definitions.h"

#include <numbers>

#include "params/num_text.h"
#include "params/run.h"
#include "params/text_file.h"
#include "params/image_names.h"
#include "xplane/scenery_folders.h"

namespace qvn {
namespace {

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }
double Degrees(double radians) { return radians * 180 / std::numbers::pi; }

}  // namespace

ImageMeasure MeasureImage(const RunGeometry& geo, int column, int row) {
  ImageMeasure m;
  m.edges = ImageRectangle(geo, column, row);
  const ImageRect& e = m.edges;
  m.centreLon = (e.east + e.west) / 2;
  if (!geo.Mercator) {
    m.centreLat = (e.south + e.north) / 2;
  } else {
    // In Mercator the centre latitude is the midpoint of the two edges' MercatorY values, mapped
    // back to degrees, not the midpoint of the degrees.
    m.centreLat = Degrees(InverseMercatorY((MercatorY(Radians(e.north)) + MercatorY(Radians(e.south))) / 2));
  }
  // Both extents use the metres per degree at the centre latitude only.
  const auto [lonMetres, latMetres] = MetersPerDegree(m.centreLat);
  m.eastWestMetres = (e.east - e.west) * lonMetres;
  m.northSouthMetres = (e.north - e.south) * latMetres;
  // The larger extent: 1500 m east-west by 1800 m north-south gives 1800.
  m.size = m.eastWestMetres >= m.northSouthMetres ? m.eastWestMetres : m.northSouthMetres;
  return m;
}

std::string PolygonDefinitionText(const Run& run, int column, int row) {
  const JobParameters& p = run.params;
  const RunGeometry& geo = run.geo;
  const ImageMeasure m = MeasureImage(geo, column, row);
  // Extent in metres times the image size in degrees: 2000 m with an ImgLonSize of 0.02 gives 40.
  const double scaleX = m.eastWestMetres * geo.ImgLonSize;
  // Mercator rows are steps of the ordinate: the scale takes the extent in degrees.
  const double scaleY = m.northSouthMetres * (geo.Mercator ? m.edges.north - m.edges.south : geo.ImgLatSize);
  const std::string base = ImageBaseName(p.Scenery, geo, column, row);

  std::string text = "A\n850\nDRAPED_POLYGON\n\n";
  text += "TEXTURE_NOWRAP ../textures/" + TextureName(p, geo, column, row, run.flags.SingleImageDebug) + "\n";
  // The night name is built from the base name plus the texture extension, not from TextureName's
  // result as the .ter text does.
  if (p.LITtextures)
    text += "TEXTURE_LIT_NOWRAP ../textures/" + NightTextureName(base + TextureExtension(p)) + "\n";
  text += "SCALE " + FmtNum(CoordWidth, CoordDecimals, scaleX) + " " +
          FmtNum(CoordWidth, CoordDecimals, scaleY) + "\n";
  text += "LAYER_GROUP " + p.LayerGroup + " " + p.LayerOffset + "\n";
  // Latitude comes before longitude, both with six decimals, then the size in whole metres, then
  // ImageSize as given.
  text += "LOAD_CENTER " + FmtNum(1, 6, m.centreLat) + " " + FmtNum(1, 6, m.centreLon) + " " +
          FmtNum(1, 0, m.size) + " " + p.ImageSize + "\n";
  return text;
}

void WritePOLFiles(Run& run) {
  const std::string polygons = PackageSubfolder(run, "polygons");
  EnsureFolder(run, SceneryFolder(run), "Failed to create scenery directory");
  EnsureFolder(run, polygons, "Failed to create POL file directory");
  run.Log("Writing POL files", true);

  const RunGeometry& geo = run.geo;
  // The whole grid is sized first and filled by ImageIndex, so entry order follows ImageIndex, not
  // the loop's row-then-column order.
  run.DefinitionLines.assign(static_cast<std::size_t>(geo.NumLonImages) * geo.NumLatImages, std::string());
  for (int r = 0; r < geo.NumLatImages; ++r) {
    for (int c = 0; c < geo.NumLonImages; ++c) {
      const std::string fileName = ImageBaseName(run.params.Scenery, geo, c, r) + ".pol";
      WriteFile(HostPath(polygons + "\\" + fileName), PolygonDefinitionText(run, c, r));
      run.DefinitionLines[static_cast<std::size_t>(ImageIndex(geo, c, r))] =
          "POLYGON_DEF polygons/" + fileName;
    }
  }
}

}  // namespace qvn
