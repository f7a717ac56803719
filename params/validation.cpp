#include "params/validation.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>

#include "params/num_text.h"
#include "params/run_plan.h"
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

// A level of detail distance goes as typed into every patch header, where blanks around it
// would split it into more words.
bool IsDistance(const std::string& text) {
  return IsNumText(text) && static_cast<unsigned char>(text.front()) > 32 &&
         static_cast<unsigned char>(text.back()) > 32;
}

bool Within(double value, double limit) { return value >= -limit && value <= limit; }

// The four coordinates are numbers and the area the run plans from them lies on the globe,
// its image rows of finite size (Mercator rows cannot reach a pole). Needs valid counts.
bool IsAreaOnGlobe(const JobParameters& p) {
  for (const std::string* field : {&p.LonWest, &p.LonEast, &p.LatSouth, &p.LatNorth}) {
    if (!IsNumText(*field)) return false;
  }
  if (!Within(ParseNum(p.LonWest), 180) || !Within(ParseNum(p.LonEast), 180) ||
      !Within(ParseNum(p.LatSouth), 90) || !Within(ParseNum(p.LatNorth), 90))
    return false;
  // With the south-western image given, the grid reaches beyond the four values.
  const RunGeometry geo = PlanImageGrid(p, static_cast<int>(ReadWholeNumber(p.LonImages).value_or(0)),
                                        static_cast<int>(ReadWholeNumber(p.LatImages).value_or(0)));
  return Within(geo.AreaEast, 180) && Within(geo.AreaNorth, 90) && std::isfinite(geo.ImgLatSize);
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
  if (!IsDistance(p.NearLOD) || !IsDistance(p.FarLOD))
    return "Your level of detail distances must be plain numbers, without blanks or units.  Please correct them "
           "and try again.";
  if (!IsAreaOnGlobe(p))
    return "Your coordinates must be numbers and the image area must lie on the globe: latitudes from -90 to 90, "
           "longitudes from -180 to 180.  Please correct them and try again.";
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
