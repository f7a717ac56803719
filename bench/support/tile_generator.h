#pragma once
// DSF texts of generated tiles, shaped as the DSF converter writes them, for benchmarks.
#include <cstddef>
#include <string>

namespace qvn::bench {

// The text of the tile with south-west corner (west, south) holding about `triangles`
// terrain triangles: header and properties, terrain definitions, land patches of strips
// (up to 252 vertices), lists and fans, a water patch, a patch without heights and an
// overlay patch. Heights are smooth; every number is written with 9 decimals.
std::string GenerateTileText(int west, int south, std::size_t triangles);

}  // namespace qvn::bench
