/*
 * Checks MakeSceneryFolders, which builds the package tree under Custom Scenery for the current
 * DSF tile and returns that tile's path without its extension. It also checks the image naming
 * helpers. The folder tests inspect the returned path, which folders exist afterwards, and the
 * host log, where each folder that cannot be made gets its own line while the call carries on. The
 * naming tests trace grid positions to indices and file names.
 */
#include "xplane/scenery_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_recorder.h"
#include "params/image_names.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using testing::LoggedLine;
using testing::RecordedRun;
using testing::TempFolder;

// Selects one tile: folder +30-090 and file +33-089, chosen by DSFIndex 0.
void OneTile(Run& run, const fs::path& xplane) {
  run.paths.XPlanePath = xplane.string();
  run.params.Scenery = "KSTF";
  run.tiles.DSFFolders = {"+30-090"};
  run.tiles.DSFFiles = {"+33-089"};
  run.DSFIndex = 0;
}

TEST(SceneryFolders, CreatesThePackageTreeAndReturnsTheTilePath) {
  TempFolder tmp;
  fs::create_directory(tmp.path() / "Custom Scenery");
  RecordedRun r;
  OneTile(r.run, tmp.path());

  const std::string path = MakeSceneryFolders(r.run);

  const fs::path package = tmp.path() / "Custom Scenery" / "KSTF";
  // The returned path stops at the tile name, with no .dsf extension.
  EXPECT_EQ(path, (package / "Earth nav data" / "+30-090" / "+33-089").string());
  EXPECT_TRUE(fs::is_directory(package / "textures"));
  EXPECT_TRUE(fs::is_directory(package / "Earth nav data" / "+30-090"));
  EXPECT_TRUE(r.host.lines.empty());
}

TEST(SceneryFolders, LeavesExistingFoldersAndFilesAlone) {
  TempFolder tmp;
  const fs::path tile = tmp.path() / "Custom Scenery" / "KSTF" / "Earth nav data" / "+30-090";
  fs::create_directories(tile);
  fs::create_directories(tmp.path() / "Custom Scenery" / "KSTF" / "textures");
  // A four-byte file already in place; the size check below shows it was neither rewritten nor
  // truncated.
  std::ofstream(tile / "+33-089.dsf") << "kept";
  RecordedRun r;
  OneTile(r.run, tmp.path());

  MakeSceneryFolders(r.run);

  EXPECT_TRUE(r.host.lines.empty());
  EXPECT_EQ(fs::file_size(tile / "+33-089.dsf"), 4u);
}

TEST(SceneryFolders, MissingCustomSceneryLogsEveryFolderThatCannotBeMadeAndGoesOn) {
  TempFolder tmp;
  RecordedRun r;
  OneTile(r.run, tmp.path());

  // No exception is raised: each folder that fails is logged, and the following folders are still
  // tried.
  MakeSceneryFolders(r.run);

  const std::vector<LoggedLine> expected = {
      {"Failed to create scenery directory", true},
      {"Failed to create Earth nav data directory", true},
      {"Failed to create DSF texture directory", true},
      {"Failed to create DSF folder directory", true},
  };
  EXPECT_EQ(r.host.lines, expected);
}

TEST(SceneryFolders, XPlanePathWithTrailingSeparatorStillWorks) {
  TempFolder tmp;
  fs::create_directory(tmp.path() / "Custom Scenery");
  RecordedRun r;
  OneTile(r.run, tmp.path());
  r.run.paths.XPlanePath = tmp.path().string() + "/";

  const std::string path = MakeSceneryFolders(r.run);

  // The path is joined as text, so the trailing separator is kept and appears doubled.
  EXPECT_EQ(path, tmp.path().string() + "//Custom Scenery/KSTF/Earth nav data/+30-090/+33-089");
  EXPECT_TRUE(r.host.lines.empty());
  // Dropping the 8 characters of "/+33-089" leaves the tile's folder, which must exist despite the
  // doubled separator.
  EXPECT_TRUE(fs::is_directory(path.substr(0, path.size() - 8)));
}

TEST(SceneryFolders, AFileInPlaceOfAFolderIsReportedAsAFailure) {
  TempFolder tmp;
  fs::create_directories(tmp.path() / "Custom Scenery" / "KSTF");
  // A plain file named textures blocks only that folder; every other folder is still made without
  // a log line.
  std::ofstream(tmp.path() / "Custom Scenery" / "KSTF" / "textures") << "x";
  RecordedRun r;
  OneTile(r.run, tmp.path());

  MakeSceneryFolders(r.run);

  const std::vector<LoggedLine> expected = {{"Failed to create DSF texture directory", true}};
  EXPECT_EQ(r.host.lines, expected);
}

TEST(ImageNames, NamesFollowTheGridIncludingNegativeStartNumbers) {
  RunGeometry geo;
  geo.NumLonImages = 3;
  geo.NumLatImages = 2;
  geo.FirstImageX = -2;
  geo.FirstImageY = 1;
  struct Case {
    int column, row, index;
    const char* base;
  };
  const Case cases[] = {
      {0, 0, 0, "KSTF_-2_1"},
      {1, 0, 1, "KSTF_-1_1"},
      {2, 0, 2, "KSTF_0_1"},
      {1, 1, 4, "KSTF_-1_2"},
  };
  for (const Case& c : cases) {
    // The index runs row by row: row 1, column 1 of a 3-wide grid is 1 * 3 + 1 = 4. The name adds
    // the first numbers, -2 + 1 = -1 and 1 + 1 = 2, giving KSTF_-1_2.
    EXPECT_EQ(ImageIndex(geo, c.column, c.row), c.index);
    EXPECT_EQ(ImageBaseName("KSTF", geo, c.column, c.row), c.base);
  }
}

TEST(ImageNames, TextureNamesByImageTypeAndSingleImageDebugMode) {
  RunGeometry geo;
  geo.NumLonImages = 2;
  geo.NumLatImages = 1;
  geo.FirstImageX = 1;
  geo.FirstImageY = 1;
  JobParameters params;
  params.Scenery = "KSTF";
  params.ImageType = "PNG";
  EXPECT_EQ(TextureName(params, geo, 1, 0, false), "KSTF_2_1.png");
  // Debug mode names sid.png whatever the image type, and NightTextureName only puts LIT_ in front
  // of the name it gets.
  EXPECT_EQ(TextureName(params, geo, 1, 0, true), "sid.png");
  params.ImageType = "DDS";
  EXPECT_EQ(TextureName(params, geo, 0, 0, false), "KSTF_1_1.dds");
  EXPECT_EQ(NightTextureName(TextureName(params, geo, 0, 0, false)), "LIT_KSTF_1_1.dds");
  EXPECT_EQ(NightTextureName("sid.png"), "LIT_sid.png");
}

}  // namespace
}  // namespace qvn
