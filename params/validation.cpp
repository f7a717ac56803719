#include "params/validation.h"

#include <climits>
#include <filesystem>
#include <optional>

#include "params/num_text.h"
#include "params/text_file.h"
#include "params/whole_number.h"

namespace qvn {
namespace {

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(HostPath(path), ec);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(HostPath(path), ec);
}

// The whole-number counts the run can use: 1 up to the largest int.
bool IsImageCount(const std::string& text) {
  const std::optional<long long> n = ReadWholeNumber(text);
  return n && *n >= 1 && *n <= INT_MAX;
}

// The first failing rule's message; empty when all pass.
std::string FirstFailure(const JobParameters& p, const ToolPaths& t) {
  const bool needsSevenZip = p.Version == "10" || p.Version == "11";
  for (const std::string* field :
       {&p.Scenery, &p.LonImages, &p.LatImages, &p.LonWest, &p.LonEast, &p.LatSouth, &p.LatNorth, &p.NearLOD,
        &p.FarLOD}) {
    if (field->empty())
      return "One or more of the fields is empty, please complete the form before attempting to the generate "
             "the scenery files.";
  }
  if (!IsSceneryFolderName(p.Scenery)) return std::string(SceneryNameMessage);
  if (t.XPlanePath == "Not Found" || t.DSFToolPath == "Not Found" ||
      (needsSevenZip && t.SevenZipPath == "Not Found"))
    return "You have not selected at least one of the program paths.  Please select the correct path using the "
           "Quorvane/Paths menu.";
  if (t.XPlanePath.empty() || t.DSFToolPath.empty() || (needsSevenZip && t.SevenZipPath.empty()))
    return "You have left a path blank in the input file.  Please select the correct path using the buttons "
           "above.";
  if (ParseNum(p.LonEast) < ParseNum(p.LonWest))
    return "Your longitudes are incorrectly input.  Please correct them and try again.";
  if (ParseNum(p.LatNorth) < ParseNum(p.LatSouth))
    return "Your latitudes are incorrectly input.  Please correct them and try again.";
  if (!IsImageCount(p.LonImages) || !IsImageCount(p.LatImages))
    return "One of the \"number of images\" fields is invalid, please correct the values in these fields and try "
           "again.";
  for (const std::string* field : {&p.NearLOD, &p.FarLOD, &p.LonWest, &p.LonEast, &p.LatNorth, &p.LatSouth}) {
    if (field->find(',') != std::string::npos)
      return "You must use a period (\".\") for decimation, not a comma (\",\").";
  }
  // 7-Zip is tested for every version here, unlike the two path rules above.
  if (!Exists(t.SevenZipPath) || !Exists(t.DSFToolPath) || !IsFolder(t.XPlanePath))
    return "One of your paths is set incorrectly.  Check them and try again.";
  return {};
}

}  // namespace

bool IsSceneryFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || b < 0x20 || b == 0x7f) return false;
  }
  return true;
}

bool ValidateFields(const JobParameters& params, const ToolPaths& paths, const LogLineFn& log) {
  const std::string failure = FirstFailure(params, paths);
  if (failure.empty()) return true;
  log(failure, true);
  return false;
}

}  // namespace qvn
