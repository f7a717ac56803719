#pragma once
// The two packages every method-1 run shares beside the user's scenery: the copies of
// the default X-Plane 9 object overlays and the beach exclusions of the covered water.
#include <string>

namespace qvn {

struct Run;
struct TileMesh;

// "PROPERTY sim/exclude_bch W/S/E/N" of the image area clipped to tile DSFIndex.
std::string ExclusionLine(const Run& run);
// The text of a new exclusion DSF of tile DSFIndex.
std::string NewExclusionDSFText(const Run& run);
// Copies the tile's default object overlay (X-Plane 9) unless the copy is there, and
// with Cover Water writes or extends the tile's exclusion DSF. An exclusion DSF is
// replaced only by a finished one; a failed conversion raises RunError.
void WriteOverlayAndExclusionDSFs(Run& run, TileMesh& tile);

}  // namespace qvn
