/*
 * Derives the package's folder paths under the X-Plane folder's "Custom Scenery" and creates them
 * one level at a time. Paths are built with backslashes and passed through HostPath.
 * MakeSceneryFolders creates the package, nav data, textures and tile folders parent first,
 * because EnsureFolder never makes parents.
 */
#include "xplane/scenery_folders.h"

#include <filesystem>
#include <system_error>

#include "params/run.h"
#include "params/text_file.h"

namespace qvn {

std::string SceneryFolder(const Run& run) {
  return HostPath(run.paths.XPlanePath + "\\Custom Scenery\\" + run.params.Scenery);
}

std::string PackageSubfolder(const Run& run, const std::string& name) {
  return HostPath(SceneryFolder(run) + "\\" + name);
}

bool EnsureFolder(Run& run, const std::string& folder, const std::string& failMessage) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  // Only the last level: a missing parent makes this fail, as intended.
  if (std::filesystem::create_directory(folder, ec) && !ec) return true;
  // create_directory returns false without an error when the folder already exists, for example
  // when it was made after the first check, so this test accepts it.
  if (!ec && std::filesystem::is_directory(folder, ec)) return true;
  run.Log(failMessage, true);
  return false;
}

std::string MakeSceneryFolders(Run& run) {
  const std::size_t i = static_cast<std::size_t>(run.DSFIndex);
  const std::string scenery = SceneryFolder(run);
  const std::string navData = PackageSubfolder(run, "Earth nav data");
  const std::string textures = PackageSubfolder(run, "textures");
  // at() throws std::out_of_range when DSFIndex lies past the tile lists.
  const std::string tileFolder = HostPath(navData + "\\" + run.tiles.DSFFolders.at(i));
  // Failures here only log, and the path is returned either way.
  EnsureFolder(run, scenery, "Failed to create scenery directory");
  EnsureFolder(run, navData, "Failed to create Earth nav data directory");
  EnsureFolder(run, textures, "Failed to create DSF texture directory");
  EnsureFolder(run, tileFolder, "Failed to create DSF folder directory");
  return HostPath(tileFolder + "\\" + run.tiles.DSFFiles.at(i));
}

}  // namespace qvn
