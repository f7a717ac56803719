/*
 * Builds the terrain definition text of each image of a method-1 run and writes one .ter file per
 * image. TerrainDefinitionText takes the centre and size from MeasureImage and the texture from
 * TextureName. WriteTERFiles walks the grid, writes each file into the terrain folder and stores
 * its TERRAIN_DEF line at the image's ImageIndex in run.DefinitionLines.
 */
#include "xplane/terrain_definitions.h"

#include "params/num_text.h"
#include "params/run.h"
#include "params/text_file.h"
#include "params/image_names.h"
#include "xplane/polygon_definitions.h"
#include "xplane/scenery_folders.h"

namespace qvn {

std::string TerrainDefinitionText(const Run& run, int column, int row) {
  const JobParameters& p = run.params;
  const bool singleImage = run.flags.SingleImageDebug;
  const ImageMeasure m = MeasureImage(run.geo, column, row);
  const std::string texture = TextureName(p, run.geo, column, row, singleImage);

  std::string text = "A\n800\nTERRAIN\n\n";
  // With LITonly the day texture is left out, so a definition with LITtextures carries only the
  // night texture. With LITonly set and LITtextures off, it has no texture line at all.
  if (!p.LITonly) text += "BASE_TEX_NOWRAP ../textures/" + texture + "\n";
  // The night name is derived from the chosen texture, so in single-image debug it follows the
  // test texture.
  if (p.LITtextures) text += "LIT_TEX_NOWRAP ../textures/" + NightTextureName(texture) + "\n";
  // The single test texture is always 2048 pixels, whatever size the images have.
  text += "LOAD_CENTER " + FmtNum(1, 6, m.centreLat) + " " + FmtNum(1, 6, m.centreLon) + " " +
          FmtNum(1, 0, m.size) + " " + (singleImage ? std::string("2048") : p.ImageSize) + "\n";
  return text;
}

void WriteTERFiles(Run& run) {
  const std::string terrain = PackageSubfolder(run, "terrain");
  EnsureFolder(run, SceneryFolder(run), "Failed to create scenery directory");
  EnsureFolder(run, terrain, "Failed to create TER file directory");
  run.Log("Writing TER files", true);

  const RunGeometry& geo = run.geo;
  // Sized to the full grid, so 3 columns by 2 rows gives 6 entries, each set at its ImageIndex.
  // RunMethod1 empties the lines after the last tile.
  run.DefinitionLines.assign(static_cast<std::size_t>(geo.NumLonImages) * geo.NumLatImages, std::string());
  for (int r = 0; r < geo.NumLatImages; ++r) {
    for (int c = 0; c < geo.NumLonImages; ++c) {
      const std::string fileName = ImageBaseName(run.params.Scenery, geo, c, r) + ".ter";
      WriteFile(HostPath(terrain + "\\" + fileName), TerrainDefinitionText(run, c, r));
      run.DefinitionLines[static_cast<std::size_t>(ImageIndex(geo, c, r))] =
          "TERRAIN_DEF terrain/" + fileName;
    }
  }
}

}  // namespace qvn
