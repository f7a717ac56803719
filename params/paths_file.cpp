/*
 * Names, writes and reads the path-settings file that holds the three tool paths under a [Paths]
 * section.
 */
#include "params/paths_file.h"

#include <optional>

#include "params/ini_reader.h"
#include "params/text_file.h"

namespace qvn {

std::string SettingsFolderName(const std::string& programFolder) {
  std::string name = programFolder;
  // The separator is added only when missing, then "/../../../" follows, so "/opt/q/bin" gives
  // "/opt/q/bin//../../../".
  if (name.empty() || name.back() != '/') name += '/';
  name += "/../../../";
  return name;
}

std::filesystem::path PathsFileName(const std::string& programFolder) {
  return SettingsFolderName(programFolder) + PathsFileShortName;
}

std::string PathsFileText(const ToolPaths& paths) {
  return "#### Quorvane Path Settings ####\n\n[Paths]\nXplane = " + paths.XPlanePath +
         "\nDSFTool = " + paths.DSFToolPath + "\n7zip = " + paths.SevenZipPath + "\n";
}

void ReadPathsFile(const std::filesystem::path& fileName, ToolPaths& paths) {
  const IniFile ini = IniFile::Read(fileName);
  for (auto [key, path] : {std::pair{"Xplane", &paths.XPlanePath}, std::pair{"DSFTool", &paths.DSFToolPath},
                           std::pair{"7zip", &paths.SevenZipPath}}) {
    // A key found in [Paths] replaces the path, even with an empty value; a missing key leaves the
    // path as it was.
    if (std::optional<std::string> value = ini.Value("Paths", key)) *path = *value;
  }
}

void SavePathsFile(const std::filesystem::path& fileName, const ToolPaths& paths, FormUi& ui) {
  WriteFileReplacing(fileName, PathsFileText(paths));
  ui.AddLogLine("Paths file saved", true);
}

}  // namespace qvn
