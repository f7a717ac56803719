/*
 * Drives the main window's save-log, tool-path and input-file commands through ShellFixture.
 * ScriptedDialogs answers file choosers and overwrite questions from queues and records titles,
 * filters and error boxes. Each test queues its answers before clicking, then checks the files
 * under the fixture's TempDir, the dialogs shown and the log or status lines. An empty fileAnswers
 * queue plays a cancelled chooser, and an empty yesNoAnswers queue plays No.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/shell_fixture.h"
#include "params/input_file.h"
#include "params/paths_file.h"

namespace qvn::app {
namespace {

using namespace testing;
namespace fs = std::filesystem;

using SaveLog = ShellFixture;

// The overwrite question in ScriptedDialogs' "caption|text" form; the double space is part of the
// expected text.
const char* OverwriteQuestion = "Overwrite?|The file you selected already exists.  Overwrite it?";

TEST_F(SaveLog, WritesEveryLineUnderTheChosenNameAsItIs) {
  Make();
  main->AddLogLine("first", false);
  // An empty line is kept, so the file holds a blank line between first and third.
  main->AddLogLine("", true);
  main->AddLogLine("third", true);
  const fs::path file = dir.path() / "log";
  dialogs.fileAnswers.push_back(file.string());
  Click("btnSaveLog");
  EXPECT_EQ(dialogs.titles, (std::vector<std::string>{"Save the log file to ... (*.txt)"}));
  EXPECT_EQ(dialogs.filters, (std::vector<std::string>{"*.txt"}));
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_EQ(ReadText(file), "first\n\nthird\n");
  // No ".txt" is appended to the chosen name: the file called "log" is written and no "log.txt"
  // appears beside it.
  EXPECT_FALSE(fs::exists(dir.path() / "log.txt"));
}

TEST_F(SaveLog, AnEmptyLogMakesAnEmptyFile) {
  Make();
  const fs::path file = dir.path() / "empty.txt";
  dialogs.fileAnswers.push_back(file.string());
  Click("btnSaveLog");
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(SaveLog, AnExistingFileIsReplacedOnlyAfterYes) {
  Make();
  main->AddLogLine("new", false);
  const fs::path file = dir.path() / "old.txt";
  WriteText(file, "old\n");
  dialogs.fileAnswers.push_back(file.string());
  // The first save gets No and must leave the old content in place; the second save queues Yes and
  // replaces it.
  dialogs.yesNoAnswers.push_back(false);
  Click("btnSaveLog");
  EXPECT_EQ(dialogs.questions, (std::vector<std::string>{OverwriteQuestion}));
  EXPECT_EQ(ReadText(file), "old\n");
  dialogs.fileAnswers.push_back(file.string());
  dialogs.yesNoAnswers.push_back(true);
  Click("btnSaveLog");
  EXPECT_EQ(ReadText(file), "new\n");
}

TEST_F(SaveLog, AFailedWriteIsShownAndNotReportedAsSaved) {
  Make();
  main->AddLogLine("line", false);
  // A path under a folder that does not exist makes the write fail: one error box is shown and no
  // saved line is logged, so only "line" remains.
  dialogs.fileAnswers.push_back((dir.path() / "no such folder" / "log.txt").string());
  Click("btnSaveLog");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(Log(), (std::vector<std::string>{"line"}));
}

TEST_F(SaveLog, CancelledDialogWritesNothing) {
  Make();
  // With no answer queued, the chooser returns nothing, and neither a question nor an error
  // follows.
  Click("btnSaveLog");
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_TRUE(dialogs.errors.empty());
}

using ToolPathCommands = ShellFixture;

TEST_F(ToolPathCommands, FirstStartHasEmptyPathsAndWritesNothing) {
  Make();
  // The paths file is named three folders above the program folder, and the double slash is part
  // of the expected name.
  EXPECT_EQ(main->PathsFileName(), ProgramDir().string() + "//../../../qvnpaths.dat");
  EXPECT_EQ(main->Paths().XPlanePath, "");
  EXPECT_FALSE(fs::exists(PathsFile()));
  EXPECT_FALSE(main->Flags().UseOverlaysFlag);
  EXPECT_EQ(main->Flags().OverlayDigit(), "1");
}

TEST_F(ToolPathCommands, PathsFileIsReadAtStartAndShown) {
  fs::create_directories(ProgramDir());
  WriteText(PathsFile(), "[Paths]\nXplane = /xp\nDSFTool =\n7zip = /bin/7za\n");
  Make();
  EXPECT_EQ(Find<QLineEdit>("txtXPlanePath")->text(), "/xp");
  EXPECT_EQ(Find<QLineEdit>("txtDSFToolPath")->text(), "");
  EXPECT_EQ(Find<QLineEdit>("txt7zipPath")->text(), "/bin/7za");
}

TEST_F(ToolPathCommands, CancelledDialogStillSavesTheUnchangedPaths) {
  Make();
  // The chooser is cancelled, yet the handler still writes the paths file with this unchanged
  // value and logs that it did.
  main->Paths().DSFToolPath = "/old/DSFTool";
  Click("btnDSFToolPath");
  EXPECT_EQ(dialogs.titles, (std::vector<std::string>{"Select the DSFTool executable"}));
  EXPECT_EQ(dialogs.filters, (std::vector<std::string>{""}));
  EXPECT_EQ(main->Paths().DSFToolPath, "/old/DSFTool");
  EXPECT_EQ(Find<QLineEdit>("txtDSFToolPath")->text(), "/old/DSFTool");
  EXPECT_EQ(Log(), (std::vector<std::string>{"Paths file saved"}));
  EXPECT_EQ(ReadText(PathsFile()), PathsFileText(main->Paths()));
}

TEST_F(ToolPathCommands, ChosenPathsAreStoredShownAndSaved) {
  Make();
  // The answers are consumed in click order: the first by the folder button, the second by the
  // second tool button.
  dialogs.fileAnswers = {"/xp11", "/tools/7za"};
  Click("btnXPlanePath");
  Click("btn7zipPath");
  EXPECT_EQ(dialogs.titles,
            (std::vector<std::string>{"Select the X-Plane folder", "Select the 7-zip executable (7za or 7zr)"}));
  EXPECT_EQ(Find<QLineEdit>("txtXPlanePath")->text(), "/xp11");
  EXPECT_EQ(Find<QLineEdit>("txt7zipPath")->text(), "/tools/7za");
  // The unset tool path is still written as a key, with nothing after "= ".
  EXPECT_EQ(ReadText(PathsFile()), "#### Quorvane Path Settings ####\n\n[Paths]\nXplane = /xp11\nDSFTool = \n7zip = /tools/7za\n");
}

TEST_F(ToolPathCommands, AFailedPathsFileWriteIsShownAndThePathKept) {
  Make();
  fs::create_directories(PathsFile());  // a folder where the file should go
  dialogs.fileAnswers = {"/tools/DSFTool"};
  Click("btnDSFToolPath");
  // The write failure gives one error box and no "Paths file saved" line, while the chosen path
  // still reaches the parameters and the field.
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(main->Paths().DSFToolPath, "/tools/DSFTool");
  EXPECT_EQ(Find<QLineEdit>("txtDSFToolPath")->text(), "/tools/DSFTool");
}

using InputCommands = ShellFixture;

TEST_F(InputCommands, SavedInputReadsBackWithPathsAndOverlayFlag) {
  Make();
  Type("txtSceneryName", "Lake");
  // Index 2 of the version list reads back as "10" after the round trip below.
  Find<QComboBox>("cmboVersion")->setCurrentIndex(2);
  Click("chkUseOverlays");
  main->Paths().XPlanePath = "/xp";
  const fs::path file = dir.path() / "job.dat";
  dialogs.fileAnswers.push_back(file.string());
  Click("btnSaveInput");
  // The chosen name ends in .dat, yet the file appears as job.txt, so saving replaces the
  // extension.
  EXPECT_TRUE(fs::exists(dir.path() / "job.txt"));
  EXPECT_EQ(Status(), "Input file saved");

  // Reset and a cleared path make the checks below show that the read alone restores the scenery
  // name, version, overlay flag and tool path.
  Trigger("mnuReset");
  main->Paths().XPlanePath = "";
  EXPECT_FALSE(main->Flags().UseOverlaysFlag);
  dialogs.fileAnswers.push_back((dir.path() / "job.txt").string());
  Click("btnReadInput");
  EXPECT_EQ(dialogs.titles.back(), "Select an input file (*.txt)");
  EXPECT_EQ(Find<QLineEdit>("txtSceneryName")->text(), "Lake");
  EXPECT_EQ(Find<QComboBox>("cmboVersion")->currentText(), "10");
  EXPECT_TRUE(Find<QCheckBox>("chkUseOverlays")->isChecked());
  EXPECT_TRUE(main->Flags().UseOverlaysFlag);
  EXPECT_EQ(Find<QLineEdit>("txtXPlanePath")->text(), "/xp");
  EXPECT_EQ(Log().back(), "Input file read");
}

TEST_F(InputCommands, AnUnreadableInputFileIsShownInAMessageBox) {
  Make();
  // A folder named like an input file cannot be read as one, which gives a single error box and no
  // "Input file read" line.
  fs::create_directories(dir.path() / "folder.txt");
  dialogs.fileAnswers.push_back((dir.path() / "folder.txt").string());
  Trigger("mnuReadInputFile");
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(Log().back(), "Input file read");
}

// A whole method-2 job from the window, with the DSFTool stand-in as the converter.
TEST_F(InputCommands, GenerateRunsAMethod2JobOnAnXPlaneTree) {
  // Skipped when the build defines the converter program path as empty.
  if (std::string(QVN_DSFTOOL_STANDIN).empty()) GTEST_SKIP() << "no DSFTool stand-in built";
  const fs::path xplane = dir.path() / "X-Plane 11";
  fs::create_directories(xplane / "Custom Scenery");
  fs::create_directories(xplane / "Global Scenery" / "X-Plane 11 Global Scenery" / "Earth nav data");
  Make();
  // The same program fills both tool slots.
  main->Paths() = {xplane.string(), QVN_DSFTOOL_STANDIN, QVN_DSFTOOL_STANDIN};
  Type("txtSceneryName", "KSTF");
  // Three images span -88.375 to -87.625 in longitude and one image spans 33.5 to 33.75 in
  // latitude; the longitudes cross -88, so both tiles +33-089 and +33-088 get a DSF.
  Type("txtLonImages", "3");
  Type("txtLatImages", "1");
  Type("txtLonWest", "-88.375");
  Type("txtLonEast", "-87.625");
  Type("txtLatSouth", "33.5");
  Type("txtLatNorth", "33.75");
  // Index 1 selects "(2) Draped Poly".
  Find<QComboBox>("cmboMethod")->setCurrentIndex(1);
  Click("btnGenerateXPlane");
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(main->Flags().RunFailed);
  EXPECT_TRUE(Logged("Generating X-Plane files via Method 2"));
  // The second-to-last log line must begin with "Done in "; rfind with position 0 only tests that
  // prefix.
  EXPECT_EQ(Log()[Log().size() - 2].rfind("Done in ", 0), 0u) << Log()[Log().size() - 2];
  EXPECT_EQ(Status().rfind("Done in ", 0), 0u);
  // Tiles sit in ten-degree folders: 33 rounds down to 30 and -89 rounds down to -90, giving
  // +30-090.
  const fs::path tiles = xplane / "Custom Scenery" / "KSTF" / "Earth nav data" / "+30-090";
  for (const char* tile : {"+33-089.dsf", "+33-088.dsf"}) {
    EXPECT_EQ(ReadText(tiles / tile).substr(0, 8), "XPLNEDSF") << tile;
  }
  EXPECT_TRUE(fs::exists(xplane / "Custom Scenery" / "KSTF" / "polygons" / "KSTF_2_1.pol"));
}

}  // namespace
}  // namespace qvn::app
