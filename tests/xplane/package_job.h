#pragma once
// A whole job on an X-Plane folder tree, with the DSFTool stand-in as the converter.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "params/text_file.h"
#include "process/tool_process.h"
#include "support/recording_host.h"

namespace qvn::testing {

namespace fs = std::filesystem;
// Assigned as std::string: GCC 12 at -O3 warns falsely (-Wrestrict) on short literals.
using namespace std::string_literals;

// Every regular file below root, relative to it, sorted.
inline std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
  std::sort(files.begin(), files.end());
  return files;
}

// Three images of a quarter degree from 88.375 W: the middle one crosses into the next tile.
inline void DrapedPolygonJob(qvn::test::RecordingHost& host, const fs::path& xplane) {
  JobParameters& p = host.params;
  p.Scenery = "KSTF"s;
  p.LonImages = "3"s;
  p.LatImages = "1"s;
  p.LonWest = "-88.375"s;
  p.LonEast = "-87.625"s;
  p.LatSouth = "33.5"s;
  p.LatNorth = "33.75"s;
  p.ImageType = "PNG"s;
  p.ImageSize = "2048"s;
  p.Version = "11"s;
  p.Method = "(2) Draped Poly"s;
  p.LITtextures = true;
  host.paths.XPlanePath = xplane.string();
  host.paths.DSFToolPath = QVN_DSFTOOL_STANDIN;
}

// A source tile with one triangle inside the image area and one clear of it.
const char* const SourceTileText =
    "A\n800\nDSF2TEXT\n\n"
    "PROPERTY sim/west -89\nPROPERTY sim/east -88\nPROPERTY sim/north 34\nPROPERTY sim/south 33\n"
    "PROPERTY sim/creation_agent test\n"
    "HEIGHTS 1.0 -32768.0\nTERRAIN_DEF terrain_Water\nTERRAIN_DEF lib/g10/a.ter\n"
    "BEGIN_PATCH 1 0.0 -1.0 1 5\nBEGIN_PRIMITIVE 0\n"
    "PATCH_VERTEX -88.45 33.55 100 0 0\nPATCH_VERTEX -88.3 33.55 100 0 0\nPATCH_VERTEX -88.45 33.7 100 0 0\n"
    "PATCH_VERTEX -88.9 33.1 50 0 0\nPATCH_VERTEX -88.8 33.1 50 0 0\nPATCH_VERTEX -88.9 33.2 50 0 0\n"
    "END_PRIMITIVE\nEND_PATCH\n# Result code: 0\n";

// Every file below folder with its bytes.
inline std::vector<std::pair<std::string, std::string>> FolderContents(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file())
      files.emplace_back(fs::relative(e.path(), folder).string(), ReadWholeFile(e.path()));
  std::sort(files.begin(), files.end());
  return files;
}

// The job above as a method-1 job of one image, -88.5 to -88.25 W, in tile +33-089.
inline void Method1Job(qvn::test::RecordingHost& host, const fs::path& xplane) {
  DrapedPolygonJob(host, xplane);
  host.params.Method = "(1) New mesh"s;
  host.params.LonImages = "1"s;
  host.params.LonWest = "-88.5"s;
  host.params.LonEast = "-88.25"s;
  host.paths.SevenZipPath = "7za"s;
}

// The folder of X-Plane 11's default DSF of tile +33-089, made below xplane.
inline fs::path MakeDefaultSceneryFolder(const fs::path& xplane) {
  const fs::path folder = xplane / "Global Scenery" / "X-Plane 11 Global Scenery" / "Earth nav data" / "+30-090";
  fs::create_directories(folder);
  fs::create_directories(xplane / "Custom Scenery");
  return folder;
}

// Makes the DSF dsf from text with the stand-in, working in the folder work; packed, it
// is a 7-Zip archive holding the DSF under dsf's own name.
inline void MakeDSF(const fs::path& work, const std::string& text, const fs::path& dsf, bool packed) {
  fs::create_directories(work);
  const fs::path plain = work / dsf.filename();
  WriteFile(work / "source.txt", text);
  auto tool = MakeToolProcess();
  tool->SetCommandLine({QVN_DSFTOOL_STANDIN, "-text2dsf", (work / "source.txt").string(), plain.string()});
  tool->Execute();
  ASSERT_EQ(tool->ExitStatus(), 0) << tool->CommandLineText();
  if (packed) {
    tool->SetCommandLine({"7za", "a", (work / "packed.7z").string(), plain.string()});
    tool->Execute();
    ASSERT_EQ(tool->ExitStatus(), 0) << tool->CommandLineText();
  }
  fs::rename(packed ? work / "packed.7z" : plain, dsf);
}

}  // namespace qvn::testing
