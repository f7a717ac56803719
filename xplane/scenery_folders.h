#pragma once
// Where an X-Plane run writes its scenery package.
#include <string>

namespace qvn {

struct Run;

// The package folder below "Custom Scenery", in the host's form.
std::string SceneryFolder(const Run& run);
// A folder of the package ("terrain", "polygons", "textures", "Earth nav data").
std::string PackageSubfolder(const Run& run, const std::string& name);
// True when folder exists or was made (one level only); otherwise logs failMessage,
// also as status, and returns false: the run goes on.
bool EnsureFolder(Run& run, const std::string& folder, const std::string& failMessage);
// Creates the package folders of tile DSFIndex as needed; returns its output path
// without extension (the tile's "Earth nav data" folder + its name).
std::string MakeSceneryFolders(Run& run);

}  // namespace qvn
