#pragma once
// The user's choices for one run, as the main window holds them.
#include <string>

namespace qvn {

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

}  // namespace qvn
