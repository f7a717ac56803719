#pragma once
// The user's choices for one run, as the main window holds them.
#include <array>
#include <string>
#include <string_view>

namespace qvn {

// Items of the window's drop-down lists, in the order the lists show them.
inline constexpr std::array<std::string_view, 13> ImageSizeItems = {
    "4096", "2048", "1024", "512", "256", "128", "64", "32", "16", "8", "4", "2", "1"};
inline constexpr std::array<std::string_view, 2> ImageTypeItems = {"PNG", "DDS"};
inline constexpr std::array<std::string_view, 2> CoordsTypeItems = {"ENTIRE AREA", "SOUTHWESTERN IMAGE"};
inline constexpr std::array<std::string_view, 4> VersionItems = {"8", "9", "10", "11"};
inline constexpr std::array<std::string_view, 2> MethodItems = {"(1) New mesh", "(2) Draped Poly"};
inline constexpr std::array<std::string_view, 2> ImageryLatitudeItems = {"(1) Linear", "(2) Mercator"};
inline constexpr std::array<std::string_view, 11> LayerGroupItems = {
    "cars",    "light_objects", "objects",   "roads",   "airports", "markings",
    "runways", "taxiways",      "shoulders", "beaches", "terrain"};
inline constexpr std::array<std::string_view, 5> LayerOffsetItems = {"2", "1", "0", "-1", "-2"};

// The members default to the values the window shows when it opens.
struct JobParameters {
  // Edit fields: text exactly as typed.
  std::string Scenery;
  std::string LonImages;
  std::string LatImages;
  std::string XImageStart = "1";
  std::string YImageStart = "1";
  std::string NearLOD = "0.0";
  std::string FarLOD = "-1.0";
  std::string LonWest;
  std::string LonEast;
  std::string LatSouth;
  std::string LatNorth;
  // Lists: the chosen item's text.
  std::string ImageSize = "1024";
  std::string ImageType = "DDS";
  std::string CoordsType = "ENTIRE AREA";
  std::string Version = "11";
  std::string Method = "(1) New mesh";
  std::string ImageryLatitude = "(1) Linear";
  std::string LayerGroup = "taxiways";
  std::string LayerOffset = "-1";
  // Check boxes.
  bool CoverWater = false;
  bool LITtextures = false;
  bool NewBlock = false;
  bool UseOverlays = false;
  bool LITonly = false;

  // 1 for "(1) New mesh", 2 for "(2) Draped Poly".
  int MethodNumber() const { return Method == "(1) New mesh" ? 1 : 2; }
  // True for "(2) Mercator".
  bool MercatorLatitudes() const { return ImageryLatitude != "(1) Linear"; }
  bool EntireArea() const { return CoordsType == "ENTIRE AREA"; }
};

struct ToolPaths {
  std::string XPlanePath;
  std::string DSFToolPath;
  std::string SevenZipPath;
};

// The values Reset brings back; LITonly keeps the value of current.
JobParameters ResetValues(const JobParameters& current);

// True when text contains "yes" in any letter case anywhere in it.
bool YesNoToBool(std::string_view text);
// "yes" or "no".
std::string BoolToYesNo(bool value);

}  // namespace qvn
