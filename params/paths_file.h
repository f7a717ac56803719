#pragma once
// The path-settings file that keeps the three tool paths between uses of the program.
#include <filesystem>
#include <string>

#include "params/form_ui.h"
#include "params/job_parameters.h"

namespace qvn {

inline constexpr const char* PathsFileShortName = "qvnpaths.dat";

// The folder three levels above the program's folder, named as the program names it: the
// program's folder with its trailing separator, then "/../../../".
std::string SettingsFolderName(const std::string& programFolder);
// The path-settings file in that folder.
std::filesystem::path PathsFileName(const std::string& programFolder);
// The file's six lines for these paths, each ended by "\n".
std::string PathsFileText(const ToolPaths& paths);
// Sets each path whose key the file holds, also to an empty value; does nothing when
// the file does not exist. Raises RunError when an existing file cannot be read.
void ReadPathsFile(const std::filesystem::path& fileName, ToolPaths& paths);
// Writes the paths to the file and logs "Paths file saved". Raises RunError when the
// file cannot be written; an existing file then stays as it was.
void SavePathsFile(const std::filesystem::path& fileName, const ToolPaths& paths, FormUi& ui);

}  // namespace qvn
