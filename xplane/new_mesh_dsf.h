#pragma once
// The new mesh DSF of one tile of a method-1 run: the source DSF's text with the terrain
// under the image area replaced by one textured patch per image.
#include <cstddef>

namespace qvn {

struct Run;
struct TileMesh;
class DSFTextFile;

// Most vertex lines in one primitive of an image patch (84 whole triangles).
inline constexpr std::size_t MaxPrimitiveVertices = 252;

// Writes the new DSF text of the tile into out, moving the progress bar over the
// source lines. Returns nothing; raises RunError when the text cannot be written.
void WriteNewDSFText(Run& run, const TileMesh& tile, DSFTextFile& out);
// Writes the tile's new mesh DSF: text, conversion with DSFTool and, for X-Plane 10 and
// 11, packing with 7-Zip. An earlier DSF of the tile is replaced only by a finished one;
// a failed conversion or packing is logged and raises RunError.
void WriteNewDSF(Run& run, TileMesh& tile);

}  // namespace qvn
