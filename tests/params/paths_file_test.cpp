/*
 * Tests the tool paths file. Its name must sit three folders above the program folder.
 * SavePathsFile must write a fixed header, a [Paths] section and three "key = value" lines, and
 * ReadPathsFile must read them back. Key and section names must match without regard to case, CRLF
 * line ends must be accepted, and a failed save must throw RunError and leave the folder as it
 * was.
 */
#include "params/paths_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "form_test_support.h"
#include "params/run_error.h"
#include "params/text_file.h"

namespace qvn {
namespace {

using testing::FakeFormUi;
using testing::LoggedLine;
using testing::TempDir;

// Binary mode lets "\r\n" in the text reach the file unchanged, and the temporary stream closes at
// the end of the statement.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(PathsFile, NameIsThreeFoldersAboveTheProgram) {
  // The name is joined as text: a "/" is added even after a trailing one, and ".." is not
  // resolved.
  EXPECT_EQ(PathsFileName("/opt/Q.app/Contents/MacOS/").string(),
            "/opt/Q.app/Contents/MacOS//../../../qvnpaths.dat");
  EXPECT_EQ(PathsFileName("/opt/q/bin").string(), "/opt/q/bin//../../../qvnpaths.dat");
  EXPECT_EQ(SettingsFolderName("/opt/q/bin"), "/opt/q/bin//../../../");
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "a" / "b" / "c");
  Write(dir.path() / "qvnpaths.dat", "[Paths]\nXplane = /found\n");
  ToolPaths paths;
  ReadPathsFile(PathsFileName((dir.path() / "a" / "b" / "c").string()), paths);
  EXPECT_EQ(paths.XPlanePath, "/found");
}

TEST(PathsFile, SavedFileIsGoldenAndReadsBack) {
  TempDir dir;
  // Spaces, non-ASCII letters, backslashes, semicolons and commas must all be written as-is after
  // " = " and read back unchanged.
  const ToolPaths paths{"/home/u/X-Plane 11 ünï", "C:\\Program Files\\DSFTool.exe", "/opt/7 zip;1,2/7za"};
  FakeFormUi ui;
  SavePathsFile(dir.path() / "qvnpaths.dat", paths, ui);
  EXPECT_EQ(ReadWholeFile(dir.path() / "qvnpaths.dat"),
            "#### Quorvane Path Settings ####\n"
            "\n"
            "[Paths]\n"
            "Xplane = /home/u/X-Plane 11 ünï\n"
            "DSFTool = C:\\Program Files\\DSFTool.exe\n"
            "7zip = /opt/7 zip;1,2/7za\n");
  EXPECT_EQ(ui.log, (std::vector<LoggedLine>{{"Paths file saved", true}}));
  ToolPaths read;
  ReadPathsFile(dir.path() / "qvnpaths.dat", read);
  EXPECT_EQ(read.XPlanePath, paths.XPlanePath);
  EXPECT_EQ(read.DSFToolPath, paths.DSFToolPath);
  EXPECT_EQ(read.SevenZipPath, paths.SevenZipPath);
}

TEST(PathsFile, PresentKeysSetTheirPathEvenWhenEmpty) {
  TempDir dir;
  const auto file = dir.path() / "qvnpaths.dat";
  ToolPaths paths{"/old/xp", "/old/dsftool", "/old/7za"};
  ReadPathsFile(file, paths);  // no file: nothing changes
  EXPECT_EQ(paths.XPlanePath, "/old/xp");

  // "[PATHS]" and "xplane" match regardless of case, CRLF line ends are read, and "DSFTool =" sets
  // an empty path.
  Write(file, "#### Quorvane Path Settings ####\r\n\r\n[PATHS]\r\nxplane = /new/xp\r\nDSFTool =\r\n");
  ReadPathsFile(file, paths);
  EXPECT_EQ(paths.XPlanePath, "/new/xp");
  EXPECT_EQ(paths.DSFToolPath, "");          // present and empty
  EXPECT_EQ(paths.SevenZipPath, "/old/7za");  // missing key
}

TEST(PathsFile, FailedSaveRaisesAndKeepsTheOldFile) {
  TempDir dir;
  FakeFormUi ui;
  EXPECT_THROW(SavePathsFile(dir.path() / "missing folder" / "qvnpaths.dat", {}, ui), RunError);
  // A folder where the file should be also makes the save fail.
  std::filesystem::create_directories(dir.path() / "qvnpaths.dat" / "x");
  EXPECT_THROW(SavePathsFile(dir.path() / "qvnpaths.dat", {"/a", "/b", "/c"}, ui), RunError);
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "qvnpaths.dat" / "x"));
  // The single entry is the "qvnpaths.dat" folder, so the failed save left no other file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace qvn
