#pragma once
// The terrain definition (.ter) of every image of a method-1 run.
#include <string>

namespace qvn {

struct Run;

// The definition file's text for image (column, row).
std::string TerrainDefinitionText(const Run& run, int column, int row);
// Writes one .ter file per image into the package's "terrain" folder and fills
// run.DefinitionLines with their TERRAIN_DEF lines in grid order.
void WriteTERFiles(Run& run);

}  // namespace qvn
