/*
 * Builds the overlay DSF text of one tile and turns it into a DSF. DrapedPolygonDSFText writes a
 * header, the tile's bounds and the run's definition lines. It then adds one four-point draped
 * polygon for each image that overlaps the tile, clipped to the tile, with texture coordinates
 * covering only the kept part. WriteDrapedPolygonDSF writes that text into a work folder, converts
 * it with TextToDSFFault, and renames the converted file over the tile's DSF only when no fault
 * came back.
 */
#include "xplane/draped_polygon_dsf.h"

#include <filesystem>
#include <numbers>
#include <system_error>

#include "params/num_text.h"
#include "params/run.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "params/image_names.h"
#include "xplane/scenery_folders.h"
#include "process/tool_commands.h"
#include "process/tool_process.h"
#include "process/tool_process_scope.h"
#include "process/work_folder.h"

namespace qvn {
namespace {

// Turns degrees into radians for MercatorY; Mercator images measure their t cut fractions as
// differences of these values instead of degrees.
double MercatorOfDegrees(double degrees) { return MercatorY(degrees * std::numbers::pi / 180); }

// Writes one POLYGON_POINT line with longitude, latitude, s and t, each in the same CoordWidth and
// CoordDecimals form.
void AppendPoint(std::string& text, double lon, double lat, double s, double t) {
  text += "POLYGON_POINT ";
  AppendNum(text, CoordWidth, CoordDecimals, lon);
  text += ' ';
  AppendNum(text, CoordWidth, CoordDecimals, lat);
  text += ' ';
  AppendNum(text, CoordWidth, CoordDecimals, s);
  text += ' ';
  AppendNum(text, CoordWidth, CoordDecimals, t);
  text += '\n';
}

}  // namespace

std::string DrapedPolygonDSFText(const Run& run, const std::string& textPath) {
  // DSFIndex picks the tile; .at throws when it lies outside the tile bound lists.
  const std::size_t i = static_cast<std::size_t>(run.DSFIndex);
  const double tileWest = run.tiles.DSFWest.at(i), tileEast = run.tiles.DSFEast.at(i);
  const double tileSouth = run.tiles.DSFSouth.at(i), tileNorth = run.tiles.DSFNorth.at(i);
  const RunGeometry& geo = run.geo;

  // The comment line carries textPath as given, which need not be where the text is actually
  // written.
  std::string text = "A\n800\nDSF2TEXT\n\n#" + textPath + "\n\nPROPERTY sim/overlay 1\n";
  // The bounds are written as whole numbers, since FmtNum is called with no decimals.
  text += "PROPERTY sim/west " + FmtNum(1, 0, tileWest) + "\n";
  text += "PROPERTY sim/east " + FmtNum(1, 0, tileEast) + "\n";
  text += "PROPERTY sim/north " + FmtNum(1, 0, tileNorth) + "\n";
  text += "PROPERTY sim/south " + FmtNum(1, 0, tileSouth) + "\n";
  text +=
      "PROPERTY sim/planet earth\nPROPERTY sim/creation_agent Quorvane\nPROPERTY laminar/internal_revision "
      "0\n";
  // The definition lines are copied verbatim, and ImageIndex in each BEGIN_POLYGON line points
  // into them.
  for (const std::string& line : run.DefinitionLines) text += line + "\n";
  text += "\n";

  // Images are visited row by row, south index first, so the polygons come out in that order.
  for (int r = 0; r < geo.NumLatImages; ++r) {
    for (int c = 0; c < geo.NumLonImages; ++c) {
      const ImageRect image = ImageRectangle(geo, c, r);
      // Every tile the image overlaps with positive area gets its part of it.
      if (!(image.west < tileEast && image.east > tileWest && image.south < tileNorth &&
            image.north > tileSouth))
        continue;
      double west = image.west, east = image.east, south = image.south, north = image.north;
      double sWest = 0, sEast = 1, tSouth = 0, tNorth = 1;
      // Cut fractions are measured from the image's own west and south edges.
      if (west < tileWest) {
        sWest = (tileWest - image.west) / geo.ImgLonSize;
        west = tileWest;
      }
      if (east > tileEast) {
        // This is also measured from image.west: with image.west 10.75, tileEast 11 and ImgLonSize
        // 0.5, sEast becomes 0.5.
        sEast = (tileEast - image.west) / geo.ImgLonSize;
        east = tileEast;
      }
      if (south < tileSouth) {
        tSouth = geo.Mercator
                     ? (MercatorOfDegrees(tileSouth) - MercatorOfDegrees(image.south)) / geo.ImgLatSize
                     : (tileSouth - image.south) / geo.ImgLatSize;
        south = tileSouth;
      }
      if (north > tileNorth) {
        tNorth = geo.Mercator
                     ? (MercatorOfDegrees(tileNorth) - MercatorOfDegrees(image.south)) / geo.ImgLatSize
                     : (tileNorth - image.south) / geo.ImgLatSize;
        north = tileNorth;
      }
      // The trailing 4 matches the four values each POLYGON_POINT carries.
      text += "BEGIN_POLYGON " + FmtNum(1, 0, ImageIndex(geo, c, r)) + " 65535 4\nBEGIN_WINDING\n";
      // The corners go southwest, southeast, northeast, northwest, which is counter-clockwise.
      AppendPoint(text, west, south, sWest, tSouth);
      AppendPoint(text, east, south, sEast, tSouth);
      AppendPoint(text, east, north, sEast, tNorth);
      AppendPoint(text, west, north, sWest, tNorth);
      text += "END_WINDING\nEND_POLYGON\n\n";
    }
  }
  // The closing line matches the one the converter itself writes after a successful read.
  text += "# Result code: 0\n";
  return text;
}

void WriteDrapedPolygonDSF(Run& run) {
  // MakeSceneryFolders gives the DSF path without its extension; the folder and tile name are
  // split from it.
  const std::string newDSFPath = MakeSceneryFolders(run);
  const std::filesystem::path tileFolder = std::filesystem::path(newDSFPath).parent_path();
  const std::string tileName = std::filesystem::path(newDSFPath).filename().string();
  const std::string number = run.DSFNumber();
  // Removes work folders left for this tile name before a new one is made.
  RemoveLeftoverWorkFolders(tileFolder, tileName);
  run.Log("Writing new overlay DSF " + number, true);
  const std::string dsfPath = newDSFPath + ".dsf";
  // Text and DSF are made in a folder of the step's own; the DSF replaces an earlier one
  // only when it is whole. The text keeps naming itself by the tile's own name.
  const WorkFolder work(tileFolder, tileName);
  const std::string textPath = work.File(tileName + ".newdsf.txt");
  WriteFile(textPath, DrapedPolygonDSFText(run, newDSFPath + ".newdsf.txt"));

  run.Log("Converting new overlay DSF " + number, true);
  run.Log("New overlay DSF " + number + " = " + dsfPath, true);
  const std::string workDSF = work.File(tileName + ".dsf");
  // An empty string means the conversion succeeded; any other value is the fault's text.
  const std::string fault = TextToDSFFault(run, textPath, workDSF);
  if (!fault.empty()) {
    run.Log("  An error occurred while converting new overlay DSF " + number, true);
    throw RunError("Converting " + textPath + " failed: " + fault);
  }
  // Runs only after a clean conversion, so an earlier DSF is replaced only by a converted one.
  RenameReplacing(workDSF, dsfPath);
}

}  // namespace qvn
