/*
 * Writes one run's parameters and tool paths as input-file text and reads such a file back into
 * the form and the paths, with the save and read commands working the dialogs and log through
 * FormUi. InputFileText and ApplyInputFile use the same sections and keys; ApplyInputFile maps the
 * stored codes (EA/SW, method and latitude numbers, yes/no) back to list items and check boxes.
 * Saving asks for a name, forces ".txt", confirms any overwrite and then writes; reading takes a
 * batch file name as given or asks for one.
 */
#include "params/input_file.h"

#include <filesystem>
#include <system_error>

#include "params/num_text.h"
#include "params/text_file.h"
#include "params/version.h"

namespace qvn {
namespace {

void Line(std::string& out, std::string_view text) {
  out += text;
  out += '\n';
}

void KeyLine(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += " = ";
  Line(out, value);
}

// With the error_code overload, a name whose existence cannot be checked counts as missing, so no
// overwrite question is asked for it.
bool FileExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(name, ec);
}

}  // namespace

std::string InputFileText(const JobParameters& p, const ToolPaths& t) {
  std::string out;
  Line(out, "#### Quorvane Input File - v" + GetVersion() + " ####");
  Line(out, "");
  Line(out, "[Paths]");
  KeyLine(out, "Xplane", t.XPlanePath);
  KeyLine(out, "DSFTool", t.DSFToolPath);
  KeyLine(out, "7zip", t.SevenZipPath);
  Line(out, "");
  Line(out, "[Names]");
  KeyLine(out, "Scenery", p.Scenery);
  Line(out, "");
  Line(out, "[Images]");
  KeyLine(out, "LonImages", p.LonImages);
  KeyLine(out, "LatImages", p.LatImages);
  KeyLine(out, "XImageStart", p.XImageStart);
  KeyLine(out, "YImageStart", p.YImageStart);
  KeyLine(out, "ImageSize", p.ImageSize);
  KeyLine(out, "ImageType", p.ImageType);
  Line(out, "");
  Line(out, "[LOD]");
  KeyLine(out, "NearLOD", p.NearLOD);
  KeyLine(out, "FarLOD", p.FarLOD);
  Line(out, "");
  Line(out, "[InitCoords]");
  // Only the coordinate kind is stored as a code: "EA" for entire area, "SW" for anything else.
  KeyLine(out, "CoordsType", p.EntireArea() ? "EA" : "SW");
  KeyLine(out, "LonWest", p.LonWest);
  KeyLine(out, "LonEast", p.LonEast);
  KeyLine(out, "LatSouth", p.LatSouth);
  KeyLine(out, "LatNorth", p.LatNorth);
  Line(out, "");
  Line(out, "[Other]");
  KeyLine(out, "Version", p.Version);
  // Method and imagery latitude are stored as the numbers 1 or 2, not as list text; ApplyInputFile
  // maps them back.
  KeyLine(out, "Method", FmtNum(1, 0, p.MethodNumber()));
  KeyLine(out, "ImageryLatitude", FmtNum(1, 0, p.MercatorLatitudes() ? 2 : 1));
  KeyLine(out, "LayerGroup", p.LayerGroup);
  KeyLine(out, "LayerOffset", p.LayerOffset);
  KeyLine(out, "CoverWater", BoolToYesNo(p.CoverWater));
  KeyLine(out, "LITtextures", BoolToYesNo(p.LITtextures));
  KeyLine(out, "NewBlock", BoolToYesNo(p.NewBlock));
  KeyLine(out, "UseOverlays", BoolToYesNo(p.UseOverlays));
  return out;
}

std::string InputFileName(const std::string& chosen) {
  // E.g. "C:\out.d\run" has its last period before the last separator and becomes
  // "C:\out.d\run.txt"; "run.cfg" becomes "run.txt".
  const std::size_t lastElement = chosen.find_last_of("/\\");
  const std::size_t dot = chosen.rfind('.');
  if (dot == std::string::npos || (lastElement != std::string::npos && dot < lastElement))
    return chosen + ".txt";
  return chosen.substr(0, dot) + ".txt";
}

void SaveInputFile(ParameterForm& form, ToolPaths& paths, FormUi& ui) {
  const auto chosen = ui.AskSaveFileName("Save the input file to ... (*.txt)", "*.txt");
  if (!chosen) return;
  const std::string fileName = InputFileName(*chosen);
  // The check is made on the ".txt" name actually written, not on the name the dialog returned.
  if (FileExists(fileName) &&
      !ui.AskYesNo("Overwrite?", "The file you selected already exists.  Overwrite it?"))
    return;
  ui.AddLogLine("Saving input file " + fileName, false);
  WriteFileReplacing(fileName, InputFileText(form.values, paths));
  ui.AddLogLine("Input file saved", true);
}

void ApplyInputFile(const IniFile& ini, ParameterForm& form, ToolPaths& paths) {
  // An input file never empties a tool path.
  for (auto [key, path] : {std::pair{"Xplane", &paths.XPlanePath}, std::pair{"DSFTool", &paths.DSFToolPath},
                           std::pair{"7zip", &paths.SevenZipPath}}) {
    const std::string value = ini.ValueOr("Paths", key, "");
    if (!value.empty()) *path = value;
  }
  struct EditKey {
    const char* section;
    const char* key;
    const char* fallback;
    std::string JobParameters::*field;
  };
  // A missing key gives the same text the window opens with; an empty value is set as it is.
  static constexpr EditKey Edits[] = {
      {"Names", "Scenery", "", &JobParameters::Scenery},
      {"Images", "LonImages", "", &JobParameters::LonImages},
      {"Images", "LatImages", "", &JobParameters::LatImages},
      {"Images", "XImageStart", "1", &JobParameters::XImageStart},
      {"Images", "YImageStart", "1", &JobParameters::YImageStart},
      {"LOD", "NearLOD", "0.0", &JobParameters::NearLOD},
      {"LOD", "FarLOD", "-1.0", &JobParameters::FarLOD},
  };
  for (const EditKey& e : Edits) form.SetField(e.field, ini.ValueOr(e.section, e.key, e.fallback));

  // Only exactly "EA" selects entire area; a missing key or any other text selects the
  // southwestern image.
  form.SetField(&JobParameters::CoordsType,
                ini.ValueOr("InitCoords", "CoordsType", "SW") == "EA" ? "ENTIRE AREA" : "SOUTHWESTERN IMAGE");
  static constexpr EditKey Coords[] = {
      {"InitCoords", "LatNorth", "", &JobParameters::LatNorth},
      {"InitCoords", "LatSouth", "", &JobParameters::LatSouth},
      {"InitCoords", "LonEast", "", &JobParameters::LonEast},
      {"InitCoords", "LonWest", "", &JobParameters::LonWest},
  };
  for (const EditKey& e : Coords) form.SetField(e.field, ini.ValueOr(e.section, e.key, e.fallback));

  const std::string version = ini.ValueOr("Other", "Version", "8");
  // A missing key gives "8"; any value other than "8", "9" or "10" becomes "11".
  form.SetField(&JobParameters::Version, version == "8" || version == "9" || version == "10" ? version : "11");
  // Any value other than exactly "1" selects draped poly for Method and Mercator for
  // ImageryLatitude.
  form.SetMethod(ini.ValueOr("Other", "Method", "1") == "1" ? "(1) New mesh" : "(2) Draped Poly");
  form.SetImageryLatitude(ini.ValueOr("Other", "ImageryLatitude", "1") == "1" ? "(1) Linear" : "(2) Mercator");

  // A value that is none of the list's items leaves the list's choice as it is.
  static constexpr EditKey Lists[] = {
      {"Other", "LayerGroup", "taxiways", &JobParameters::LayerGroup},
      {"Other", "LayerOffset", "-1", &JobParameters::LayerOffset},
      {"Images", "ImageSize", "1024", &JobParameters::ImageSize},
      {"Images", "ImageType", "PNG", &JobParameters::ImageType},
  };
  for (const EditKey& e : Lists) form.SetField(e.field, ini.ValueOr(e.section, e.key, e.fallback));

  // YesNoToBool finds "yes" anywhere, so "YES" or "eyes" also set the box; a missing key clears
  // it.
  form.SetCoverWater(YesNoToBool(ini.ValueOr("Other", "CoverWater", "no")));
  form.SetLITtextures(YesNoToBool(ini.ValueOr("Other", "LITtextures", "no")));
  form.SetNewBlock(YesNoToBool(ini.ValueOr("Other", "NewBlock", "no")));
  form.SetUseOverlays(YesNoToBool(ini.ValueOr("Other", "UseOverlays", "no")));
}

void ReadInputFile(std::string fileName, bool fromBatch, ParameterForm& form, ToolPaths& paths, FormUi& ui) {
  if (!fromBatch) {
    // A cancelled dialog leaves fileName as passed in, so an empty one ends the read at the next
    // check.
    if (auto chosen = ui.AskOpenFileName("Select an input file (*.txt)", "*.txt")) fileName = *chosen;
  }
  if (fileName.empty()) return;
  ui.AddLogLine("Reading input file " + fileName, false);
  // A missing file gives an empty IniFile, so every key takes its fallback.
  const IniFile ini = IniFile::Read(fileName);
  ApplyInputFile(ini, form, paths);
  ui.AddLogLine("Input file read", true);
}

}  // namespace qvn
