#pragma once
// The draped-polygon (overlay) DSF of one tile of a method-2 run.
#include <string>

namespace qvn {

struct Run;

// The DSF text of tile DSFIndex, whose own path textPath names in its comment line.
std::string DrapedPolygonDSFText(const Run& run, const std::string& textPath);
// Writes tile DSFIndex's overlay DSF through DSFTool; the text never stays. A failed
// conversion is logged and raises RunError.
void WriteDrapedPolygonDSF(Run& run);

}  // namespace qvn
