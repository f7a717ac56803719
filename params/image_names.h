#pragma once
// How every per-image file of the scenery package is named.
#include <string>

#include "params/job_parameters.h"
#include "params/run_plan.h"

namespace qvn {

// Position of image (column, row) in grid order: south row first, each row west to east.
int ImageIndex(const RunGeometry& geo, int column, int row);
// Scenery + "_" + (FirstImageX + column) + "_" + (FirstImageY + row).
std::string ImageBaseName(const std::string& scenery, const RunGeometry& geo, int column, int row);
// ".png" for PNG images, ".dds" otherwise.
std::string TextureExtension(const JobParameters& params);
// The day texture's file name: "sid.png" in single-image debug mode, else base name + extension.
std::string TextureName(const JobParameters& params, const RunGeometry& geo, int column, int row,
                        bool singleImageDebug);
// The night texture's file name for a day texture name.
std::string NightTextureName(const std::string& name);

}  // namespace qvn
