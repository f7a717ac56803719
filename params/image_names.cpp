/*
 * Derives each image's grid index, its base name and its day and night texture file names from the
 * scenery name, the first image numbers and the image type.
 */
#include "params/image_names.h"

#include "params/num_text.h"

namespace qvn {

int ImageIndex(const RunGeometry& geo, int column, int row) { return row * geo.NumLonImages + column; }

// FmtNum with no decimals writes whole numbers; e.g. scenery "abc", FirstImageX 5, column 2,
// FirstImageY 1, row 0 gives "abc_7_1".
std::string ImageBaseName(const std::string& scenery, const RunGeometry& geo, int column, int row) {
  return scenery + "_" + FmtNum(1, 0, static_cast<double>(geo.FirstImageX + column)) + "_" +
         FmtNum(1, 0, static_cast<double>(geo.FirstImageY + row));
}

std::string TextureExtension(const JobParameters& params) {
  // Only exactly "PNG" gives ".png"; "png" or any other text gives ".dds".
  return params.ImageType == "PNG" ? ".png" : ".dds";
}

std::string TextureName(const JobParameters& params, const RunGeometry& geo, int column, int row,
                        bool singleImageDebug) {
  if (singleImageDebug) return "sid.png";
  return ImageBaseName(params.Scenery, geo, column, row) + TextureExtension(params);
}

std::string NightTextureName(const std::string& name) { return "LIT_" + name; }

}  // namespace qvn
