/*
 * Checks the naming of one-degree DSF tiles. FloorToTen picks the ten-degree folder, and
 * FormatTileLon and FormatTileLat give signed, zero-padded texts. GetDSFInfo turns a point and a
 * kind word into a file name, a folder name or a full path without the .dsf extension. The
 * DSFInfoTest fixture builds a temporary root holding the XPlanePath folder and a separate working
 * folder, so each test can create files in either one and see which candidate the search returns.
 */
#include "params/tile_naming.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "params/run.h"
#include "support/recording_host.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;

TEST(TileNaming, FloorToTenRoundsTowardMinusInfinity) {
  // Negative values go down to the next multiple of ten: -1 gives -10, while -10 already is one.
  EXPECT_EQ(FloorToTen(33), 30);
  EXPECT_EQ(FloorToTen(-89), -90);
  EXPECT_EQ(FloorToTen(-1), -10);
  EXPECT_EQ(FloorToTen(0), 0);
  EXPECT_EQ(FloorToTen(179), 170);
  EXPECT_EQ(FloorToTen(-10), -10);
}

TEST(TileNaming, LongitudeAndLatitudeTexts) {
  // Longitudes pad to three digits and latitudes to two after the sign; values of 100 and more are
  // not cut.
  const struct { double value; const char* lon; const char* lat; } cases[] = {
      {0, "+000", "+00"},    {5, "+005", "+05"},     {33, "+033", "+33"},
      {88, "+088", "+88"},   {100, "+100", "+100"},  {180, "+180", "+180"},
      {-5, "-005", "-05"},   {-10, "-010", "-10"},   {-33, "-033", "-33"},
      {-88, "-088", "-88"},  {-100, "-100", "-100"}, {-180, "-180", "-180"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTileLon(c.value), c.lon) << c.value;
    EXPECT_EQ(FormatTileLat(c.value), c.lat) << c.value;
  }
}

TEST(TileNaming, NegativeZeroNamesTheTileNorthEastOfZero) {
  // Zero carries a plus sign even when it is negative.
  EXPECT_EQ(FormatTileLon(-0.0), "+000");
  EXPECT_EQ(FormatTileLat(-0.0), "+00");
}

class DSFInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qvn_tile_naming_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    xplane_ = root_ / "X-Plane";
    // cwd_ is handed to GetDSFInfo as the folder where a bare tile name is looked up first.
    cwd_ = root_ / "cwd";
    fs::create_directories(xplane_);
    fs::create_directories(cwd_);
    run_.paths.XPlanePath = xplane_.string();
    run_.params.Scenery = "MyScenery";
  }
  void TearDown() override { fs::remove_all(root_); }

  // Creates an empty file (and its folders) below the X-Plane folder.
  std::string Touch(const fs::path& relative) {
    const fs::path file = xplane_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file).put('x');
    return file.string();
  }
  std::string Info(const std::string& version, const std::string& kind, double lon = -88.6,
                   double lat = 33.2) {
    run_.params.Version = version;
    // Only Version changes between calls, so a test can compare versions over the same files.
    return GetDSFInfo(run_, kind, lon, lat, cwd_);
  }
  std::string X(const std::string& tail) { return xplane_.string() + "/" + tail; }

  fs::path root_, xplane_, cwd_;
  test::RecordingHost host_;
  RunFlags flags_;
  qvn::Run run_{host_, flags_};
};

TEST_F(DSFInfoTest, FolderAndFileNamesOfAnyPointInTheTile) {
  // A tile is named by its floored south-west corner: -0.5,-0.5 floors to -1,-1, giving file
  // -01-001 and folder -10-010.
  const struct { double lon, lat; const char* file; const char* folder; } cases[] = {
      {-88.6, 33.2, "+33-089", "+30-090"},
      {-0.5, -0.5, "-01-001", "-10-010"},
      {0, 0, "+00+000", "+00+000"},
      {179.5, 9.99, "+09+179", "+00+170"},
  };
  for (const auto& c : cases) {
    for (const char* version : {"8", "9", "10", "11"}) {
      EXPECT_EQ(Info(version, "file", c.lon, c.lat), c.file) << version;
      EXPECT_EQ(Info(version, "folder", c.lon, c.lat), c.folder) << version;
      // An unknown kind word returns the file name.
      EXPECT_EQ(Info(version, "anything", c.lon, c.lat), c.file) << version;
    }
  }
}

TEST_F(DSFInfoTest, Version8PathAndNewBlock) {
  // Version 8 builds a fixed path under the default scenery folder without searching, and its
  // overlay is the bare file name.
  EXPECT_EQ(Info("8", "path"),
            X("Resources/default scenery/DSF 820 Earth/Earth nav data/+30-090/+33-089"));
  EXPECT_EQ(Info("8", "newblock"), X("Custom Scenery/MyScenery/Earth nav data/+30-090/+33-089"));
  EXPECT_EQ(Info("8", "overlay"), "+33-089");
}

TEST_F(DSFInfoTest, Version9WithoutGlobalScenery) {
  // With no Global Scenery folder, version 9 uses Custom Scenery; once that folder exists, both
  // paths move under it.
  EXPECT_EQ(Info("9", "path"), X("Custom Scenery/-global terrain-/Earth nav data/+30-090/+33-089"));
  EXPECT_EQ(Info("9", "overlay"),
            X("Custom Scenery/-global overlays-/Earth nav data/+30-090/+33-089"));
  EXPECT_EQ(Info("9", "newblock"), X("Custom Scenery/MyScenery/Earth nav data/+30-090/+33-089"));
}

TEST_F(DSFInfoTest, Version9WithGlobalScenery) {
  fs::create_directories(xplane_ / "Global Scenery");
  EXPECT_EQ(Info("9", "path"), X("Global Scenery/-global terrain-/Earth nav data/+30-090/+33-089"));
  EXPECT_EQ(Info("9", "overlay"),
            X("Global Scenery/-global overlays-/Earth nav data/+30-090/+33-089"));
}

TEST_F(DSFInfoTest, Version11FallbackNamesTheGlobalSceneryFile) {
  const std::string expected = X("Global Scenery/X-Plane 11 Global Scenery/Earth nav data/+30-090/+33-089");
  // Version 11 returns the default global scenery path whether or not the file exists.
  EXPECT_EQ(Info("11", "path"), expected);
  Touch("Global Scenery/X-Plane 11 Global Scenery/Earth nav data/+30-090/+33-089.dsf");
  EXPECT_EQ(Info("11", "path"), expected);
  EXPECT_EQ(Info("11", "overlay"), "+33-089");
}

TEST_F(DSFInfoTest, Version11SearchesTerrainFolderThenTenDegreeFolder) {
  // A file directly in Global Scenery wins over one in its ten-degree folder.
  Touch("Global Scenery/+30-090/+33-089.dsf");
  EXPECT_EQ(Info("11", "path"), X("Global Scenery/+30-090/+33-089"));
  Touch("Global Scenery/+33-089.dsf");
  EXPECT_EQ(Info("11", "path"), X("Global Scenery/+33-089"));
}

TEST_F(DSFInfoTest, Version10SearchOrderAndFallback) {
  EXPECT_EQ(Info("10", "path"),
            X("Global Scenery/X-Plane 10 Global Scenery/Earth nav data/+30-090/+33-089"));
  // Each later file found is ahead of the ones before it in the search.
  const char* inSearchOrderReversed[] = {
      "Global Scenery/Recuts 1030/Earth nav data/+30-090/+33-089",
      "Global Scenery/Extra Islands/Earth nav data/+30-090/+33-089",
      "Global Scenery/Bug Fixes/Earth nav data/+30-090/+33-089",
      "Global Scenery/+30-090/+33-089",
      "Global Scenery/+33-089",
  };
  // Each Touch adds a file that ranks above all the earlier ones, so the returned path moves to
  // it: Recuts 1030, then Extra Islands, Bug Fixes, the ten-degree folder, and finally Global
  // Scenery itself.
  for (const char* file : inSearchOrderReversed) {
    Touch(std::string(file) + ".dsf");
    EXPECT_EQ(Info("10", "path"), X(file));
  }
  EXPECT_EQ(Info("10", "overlay"), "+33-089");
}

TEST_F(DSFInfoTest, TileInCurrentDirectoryIsFoundFirstByItsBareName) {
  Touch("Global Scenery/+33-089.dsf");
  // A .dsf of that name in the working folder makes versions 10 and 11 return the bare name ahead
  // of Global Scenery, for path and newblock alike.
  std::ofstream(cwd_ / "+33-089.dsf").put('x');
  EXPECT_EQ(Info("11", "path"), "+33-089");
  EXPECT_EQ(Info("10", "newblock"), "+33-089");
  // Versions 8 and 9 do not search.
  EXPECT_EQ(Info("8", "path"),
            X("Resources/default scenery/DSF 820 Earth/Earth nav data/+30-090/+33-089"));
}

TEST_F(DSFInfoTest, NewBlockFindsThePackagesDSFOrFallsBelowThePackage) {
  // With no package file, version 11 newblock appends the default relative path below the
  // package's Earth nav data folder.
  EXPECT_EQ(Info("11", "newblock"), X("Custom Scenery/MyScenery/Earth nav data/X-Plane 11 Global "
                                      "Scenery/Earth nav data/+30-090/+33-089"));
  Touch("Custom Scenery/MyScenery/Earth nav data/+30-090/+33-089.dsf");
  EXPECT_EQ(Info("11", "newblock"), X("Custom Scenery/MyScenery/Earth nav data/+30-090/+33-089"));
  EXPECT_EQ(Info("10", "newblock"), X("Custom Scenery/MyScenery/Earth nav data/+30-090/+33-089"));
}

TEST_F(DSFInfoTest, FolderWithListSeparatorIsSearchedWhole) {
  // The colon in the folder name must not split the search location in two.
  xplane_ = root_ / "X:Plane";
  fs::create_directories(xplane_);
  run_.paths.XPlanePath = xplane_.string();
  Touch("Global Scenery/+30-090/+33-089.dsf");
  EXPECT_EQ(Info("11", "path"), X("Global Scenery/+30-090/+33-089"));
}

TEST_F(DSFInfoTest, BackslashesInTheXPlaneFolderBecomeHostSeparators) {
  // The trailing backslash becomes a separator, leaving a doubled slash before Global Scenery.
  run_.paths.XPlanePath = xplane_.string() + "\\";
  Touch("Global Scenery/+30-090/+33-089.dsf");
  EXPECT_EQ(Info("11", "path"), X("/Global Scenery/+30-090/+33-089"));
}

}  // namespace
}  // namespace qvn
