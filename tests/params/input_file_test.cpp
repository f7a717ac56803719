/*
 * Tests saving and reading the input file through a ParameterForm, its ToolPaths, and a scripted
 * FakeFormUi. InputFileText turns values and paths into the file's text. SaveInputFile asks for a
 * name and writes that text. ReadInputFile fills the form back, either in batch mode with a given
 * name or through the open dialog. Window connects the Use Overlays change handler to the run
 * flags, so tests can count how often reading fires it. The cases pin down the exact text, the
 * round trip, the defaults for missing keys, and the rule for each value. They also cover how the
 * boxes and their enabled states are set, the .txt naming, the overwrite prompt, cancelled
 * dialogs, and failing files.
 */
#include "params/input_file.h"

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

// Binary mode writes line ends exactly as given, which the CR-only and CRLF cases rely on.
void Write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A form as the idle window holds it: Use Overlays changes update the flag.
struct Window {
  ParameterForm form;
  ToolPaths paths;
  RunFlags flags;
  FakeFormUi ui;
  int overlayChanges = 0;
  // The handler counts each Use Overlays change and copies the form's state into flags through
  // UpdateOverlayFlag.
  Window() {
    form.onUseOverlaysChange = [this] {
      ++overlayChanges;
      UpdateOverlayFlag(form, flags);
    };
  }
};

// Every field gets a value that differs from the start and read defaults. This includes non-ASCII
// names and paths containing ";" and ",", so the golden text and the round trip cover every key.
void FillEveryField(Window& w) {
  ParameterForm& f = w.form;
  f.SetField(&JobParameters::Scenery, "Tupelo Ünï");
  f.SetField(&JobParameters::LonImages, "4");
  f.SetField(&JobParameters::LatImages, "2");
  f.SetField(&JobParameters::XImageStart, "-3");
  f.SetField(&JobParameters::YImageStart, "0");
  f.SetField(&JobParameters::ImageSize, "512");
  f.SetField(&JobParameters::ImageType, "PNG");
  f.SetField(&JobParameters::NearLOD, "10.5");
  f.SetField(&JobParameters::FarLOD, "20000");
  // The form's item text is stored here. The file holds short codes instead, "SW" for this item
  // and "2" for the method.
  f.SetField(&JobParameters::CoordsType, "SOUTHWESTERN IMAGE");
  f.SetField(&JobParameters::LonWest, "-88.5");
  f.SetField(&JobParameters::LonEast, "-88.375");
  f.SetField(&JobParameters::LatSouth, "33.5");
  f.SetField(&JobParameters::LatNorth, "33.625");
  f.SetField(&JobParameters::Version, "10");
  f.SetMethod("(2) Draped Poly");
  f.SetImageryLatitude("(2) Mercator");
  f.SetField(&JobParameters::LayerGroup, "beaches");
  f.SetField(&JobParameters::LayerOffset, "2");
  f.SetLITtextures(true);
  f.SetNewBlock(true);
  f.SetUseOverlays(true);
  w.paths = {"/home/u/X-Plane 11 ñ", "C:\\Tools\\DSFTool.exe", "/opt/7z;x,y/7za"};
}

TEST(InputFile, TextGolden) {
  Window w;
  FillEveryField(w);
  // The golden text fixes the header line, the section order, the key order, and one blank line
  // between sections.
  EXPECT_EQ(InputFileText(w.form.values, w.paths),
            "#### Quorvane Input File - v1.5 ####\n"
            "\n"
            "[Paths]\n"
            "Xplane = /home/u/X-Plane 11 ñ\n"
            "DSFTool = C:\\Tools\\DSFTool.exe\n"
            "7zip = /opt/7z;x,y/7za\n"
            "\n"
            "[Names]\n"
            "Scenery = Tupelo Ünï\n"
            "\n"
            "[Images]\n"
            "LonImages = 4\n"
            "LatImages = 2\n"
            "XImageStart = -3\n"
            "YImageStart = 0\n"
            "ImageSize = 512\n"
            "ImageType = PNG\n"
            "\n"
            "[LOD]\n"
            "NearLOD = 10.5\n"
            "FarLOD = 20000\n"
            "\n"
            "[InitCoords]\n"
            "CoordsType = SW\n"
            "LonWest = -88.5\n"
            "LonEast = -88.375\n"
            "LatSouth = 33.5\n"
            "LatNorth = 33.625\n"
            "\n"
            "[Other]\n"
            "Version = 10\n"
            "Method = 2\n"
            "ImageryLatitude = 2\n"
            "LayerGroup = beaches\n"
            "LayerOffset = 2\n"
            "CoverWater = yes\n"
            "LITtextures = yes\n"
            "NewBlock = yes\n"
            "UseOverlays = yes\n");
  // Default parameters write empty paths, coordinates type EA, method and imagery latitude 1, and
  // "no" for every box.
  JobParameters start;
  const std::string text = InputFileText(start, {});
  EXPECT_NE(text.find("\nXplane = \n"), std::string::npos);
  EXPECT_NE(text.find("\nCoordsType = EA\nLonWest = \n"), std::string::npos);
  EXPECT_NE(text.find("\nMethod = 1\nImageryLatitude = 1\n"), std::string::npos);
  EXPECT_NE(text.find("\nCoverWater = no\nLITtextures = no\nNewBlock = no\nUseOverlays = no\n"), std::string::npos);
}

TEST(InputFile, SavedFileReadBackRestoresEverythingButLITonly) {
  TempDir dir;
  Window saved;
  FillEveryField(saved);
  saved.ui.saveAnswer = dir.File("job one.txt");
  SaveInputFile(saved.form, saved.paths, saved.ui);
  EXPECT_EQ(saved.ui.dialogs, std::vector<std::string>{"Save the input file to ... (*.txt)|*.txt"});
  EXPECT_TRUE(saved.ui.questions.empty());
  EXPECT_EQ(saved.ui.log, (std::vector<LoggedLine>{{"Saving input file " + dir.File("job one.txt"), false},
                                                   {"Input file saved", true}}));
  EXPECT_EQ(ReadWholeFile(dir.File("job one.txt")), InputFileText(saved.form.values, saved.paths));

  Window read;
  // LITonly is not in the file. It is set before reading and expected to survive it unchanged.
  read.form.SetLITonly(true);
  read.ui.openAnswer = dir.File("job one.txt");
  // An empty name with batch off makes the read use the open dialog's answer.
  ReadInputFile("", false, read.form, read.paths, read.ui);
  EXPECT_EQ(read.ui.dialogs, std::vector<std::string>{"Select an input file (*.txt)|*.txt"});
  EXPECT_EQ(read.ui.log, (std::vector<LoggedLine>{{"Reading input file " + dir.File("job one.txt"), false},
                                                  {"Input file read", true}}));
  EXPECT_EQ(InputFileText(read.form.values, read.paths), InputFileText(saved.form.values, saved.paths));
  EXPECT_TRUE(read.form.values.LITonly);
  // Method 2 leaves both the CoverWater and Use Overlays boxes disabled after reading.
  EXPECT_FALSE(read.form.coverWaterEnabled);  // method 2 from the file
  EXPECT_FALSE(read.form.useOverlaysEnabled);
  EXPECT_EQ(read.overlayChanges, 1);
  EXPECT_TRUE(read.flags.UseOverlaysFlag);
}

TEST(InputFile, MissingKeysTakeTheReadDefaults) {
  TempDir dir;
  const std::string file = dir.File("partial.txt");
  // The file uses CRLF line ends and has no [Other] section, so every key in it falls back to its
  // read default.
  Write(file, "[Names]\r\nScenery = S\r\n[Images]\r\nLonImages = 3\r\n");  // no section Other
  Window w;
  FillEveryField(w);
  const ToolPaths before = w.paths;
  ReadInputFile(file, true, w.form, w.paths, w.ui);
  const JobParameters& v = w.form.values;
  // Missing LatImages reads as empty, while XImageStart and YImageStart read as 1.
  EXPECT_EQ(v.Scenery + "|" + v.LonImages + "|" + v.LatImages + "|" + v.XImageStart + "|" + v.YImageStart,
            "S|3||1|1");
  // The LOD defaults are "0.0" and "-1.0", and all four coordinates read empty.
  EXPECT_EQ(v.NearLOD + "|" + v.FarLOD + "|" + v.LonWest + v.LonEast + v.LatSouth + v.LatNorth, "0.0|-1.0|");
  EXPECT_EQ(v.ImageSize + "|" + v.ImageType + "|" + v.CoordsType + "|" + v.Version + "|" + v.Method + "|" +
                v.ImageryLatitude + "|" + v.LayerGroup + "|" + v.LayerOffset,
            "1024|PNG|SOUTHWESTERN IMAGE|8|(1) New mesh|(1) Linear|taxiways|-1");
  EXPECT_FALSE(v.CoverWater || v.LITtextures || v.NewBlock || v.UseOverlays);
  EXPECT_TRUE(w.form.coverWaterEnabled && w.form.useOverlaysEnabled);
  // Paths absent from the file keep their earlier values.
  EXPECT_EQ(w.paths.XPlanePath, before.XPlanePath);
  EXPECT_EQ(w.paths.DSFToolPath, before.DSFToolPath);
  EXPECT_EQ(w.paths.SevenZipPath, before.SevenZipPath);
  // A given name in batch mode shows no dialog.
  EXPECT_TRUE(w.ui.dialogs.empty());
}

// A missing file in batch mode reads as empty. It logs the same two lines as a real read and
// resets the form to defaults, but paths are kept.
TEST(InputFile, MissingFileInABatchGivesEveryDefault) {
  TempDir dir;
  Window w;
  FillEveryField(w);
  const std::string file = dir.File("no such job.txt");
  ReadInputFile(file, true, w.form, w.paths, w.ui);
  EXPECT_EQ(w.ui.log,
            (std::vector<LoggedLine>{{"Reading input file " + file, false}, {"Input file read", true}}));
  EXPECT_EQ(w.form.values.Scenery, "");
  EXPECT_EQ(w.form.values.Version, "8");
  EXPECT_EQ(w.form.values.ImageType, "PNG");
  EXPECT_EQ(w.form.values.Method, "(1) New mesh");
  EXPECT_EQ(w.paths.XPlanePath, "/home/u/X-Plane 11 ñ");
}

TEST(InputFile, ValuesChooseItemsByTheReadingRules) {
  struct Case {
    const char* line;
    std::string JobParameters::*field;
    const char* expected;
  } cases[] = {
      {"[InitCoords]\nCoordsType = ea", &JobParameters::CoordsType, "SOUTHWESTERN IMAGE"},
      {"[InitCoords]\nCoordsType = EA", &JobParameters::CoordsType, "ENTIRE AREA"},
      {"[Other]\nVersion = 12", &JobParameters::Version, "11"},
      {"[Other]\nVersion = 9", &JobParameters::Version, "9"},
      {"[Other]\nVersion = 09", &JobParameters::Version, "11"},
      {"[Other]\nMethod = 3", &JobParameters::Method, "(2) Draped Poly"},
      {"[Other]\nImageryLatitude = 0", &JobParameters::ImageryLatitude, "(2) Mercator"},
      {"[Images]\nImageType = png", &JobParameters::ImageType, "DDS"},  // kept as it was
      {"[Images]\nImageSize = 300", &JobParameters::ImageSize, "16"},
      {"[Images]\nImageSize = '4096'", &JobParameters::ImageSize, "4096"},
      {"[Other]\nLayerGroup = Roads", &JobParameters::LayerGroup, "objects"},
      {"[Other]\nLayerOffset = +1", &JobParameters::LayerOffset, "0"},
      {"[names]\nSCENERY = \"My Scenery\"", &JobParameters::Scenery, "My Scenery"},
      {"[Names]\nScenery =", &JobParameters::Scenery, ""},
      {"[LOD]\nNearLOD =", &JobParameters::NearLOD, ""},
      {"[Images]\nXImageStart = x", &JobParameters::XImageStart, "x"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    Window w;
    // These presets differ from the read defaults, so cases that keep the earlier value can be
    // told apart from ones that reset it.
    w.form.SetField(&JobParameters::Scenery, "Before");
    w.form.SetField(&JobParameters::ImageType, "DDS");
    w.form.SetField(&JobParameters::ImageSize, "16");
    w.form.SetField(&JobParameters::LayerGroup, "objects");
    w.form.SetField(&JobParameters::LayerOffset, "0");
    const std::string file = dir.File("case.txt");
    Write(file, c.line);
    ReadInputFile(file, true, w.form, w.paths, w.ui);
    EXPECT_EQ(w.form.values.*c.field, c.expected) << c.line;
  }
}

TEST(InputFile, BoxesAndPathsFollowTheirRules) {
  TempDir dir;
  const std::string file = dir.File("boxes.txt");
  Write(file,
        "[Paths]\rXplane =\rDSFTool = \"\"\r7zip = /new/7za\r"  // CR-only line ends
        "[Other]\rCoverWater = YES\rLITtextures = yesno\rNewBlock = y\rUseOverlays = No\r");
  Window w;
  w.paths = {"/old/xp", "/old/dsftool", "/old/7za"};
  w.form.SetNewBlock(true);
  w.form.SetUseOverlays(true);
  w.form.SetLITonly(true);
  ReadInputFile(file, true, w.form, w.paths, w.ui);
  EXPECT_TRUE(w.form.values.CoverWater);
  // "YES" and "yesno" read as true, while "y" and "No" read as false.
  EXPECT_TRUE(w.form.values.LITtextures);
  EXPECT_FALSE(w.form.values.NewBlock);
  EXPECT_FALSE(w.form.values.UseOverlays);
  // Reading this file is expected to fire the Use Overlays handler twice.
  EXPECT_EQ(w.overlayChanges, 2);
  EXPECT_TRUE(w.form.values.LITonly);
  EXPECT_EQ(w.paths.XPlanePath, "/old/xp");  // an input file never empties a path
  EXPECT_EQ(w.paths.DSFToolPath, "/old/dsftool");
  EXPECT_EQ(w.paths.SevenZipPath, "/new/7za");
}

TEST(InputFile, MethodFromTheFileSetsEnabledStatesBeforeTheBoxes) {
  TempDir dir;
  const std::string file = dir.File("m.txt");
  Write(file, "[Other]\nMethod = 2\nCoverWater = no\n");
  Window w;
  ReadInputFile(file, true, w.form, w.paths, w.ui);
  EXPECT_FALSE(w.form.coverWaterEnabled);
  EXPECT_FALSE(w.form.useOverlaysEnabled);
  // Method 2 disables CoverWater before the box value is applied. A second read with method 1
  // re-enables the box and takes its "yes".
  EXPECT_FALSE(w.form.values.CoverWater);  // the file's value is set after the handler

  Write(file, "[Other]\nMethod = 1\nCoverWater = yes\n");
  ReadInputFile(file, true, w.form, w.paths, w.ui);
  EXPECT_TRUE(w.form.coverWaterEnabled);
  EXPECT_TRUE(w.form.values.CoverWater);
}

TEST(InputFile, NameGetsTxtExtension) {
  struct Case {
    const char* chosen;
    const char* expected;
  } cases[] = {{"/a/job.dat", "/a/job.txt"},       {"/a/job", "/a/job.txt"},
               {"/a.b/job", "/a.b/job.txt"},       {"/a/job.tar.gz", "/a/job.tar.txt"},
               {"/a/job.", "/a/job.txt"},          {"/a/job.TXT", "/a/job.txt"},
               {"C:\\a.b\\job", "C:\\a.b\\job.txt"}, {"job", "job.txt"}};
  // Only the last extension of the final path part is replaced. Dots in folder names are ignored,
  // and both "/" and "\" count as separators.
  for (const Case& c : cases) EXPECT_EQ(InputFileName(c.chosen), c.expected) << c.chosen;
}

// A chosen .dat name is saved as .txt. Because that .txt already exists, the user is asked first,
// and answering No writes and logs nothing.
TEST(InputFile, DatNameSavesAsTxtAndAsksBeforeOverwriting) {
  TempDir dir;
  Write(dir.File("job.txt"), "old contents");
  Window w;
  w.ui.saveAnswer = dir.File("job.dat");
  w.ui.yesAnswer = false;
  SaveInputFile(w.form, w.paths, w.ui);
  EXPECT_EQ(w.ui.questions,
            std::vector<std::string>{"Overwrite?|The file you selected already exists.  Overwrite it?"});
  EXPECT_TRUE(w.ui.log.empty());
  EXPECT_EQ(ReadWholeFile(dir.File("job.txt")), "old contents");

  w.ui.yesAnswer = true;
  SaveInputFile(w.form, w.paths, w.ui);
  EXPECT_EQ(ReadWholeFile(dir.File("job.txt")), InputFileText(w.form.values, w.paths));
  EXPECT_FALSE(std::filesystem::exists(dir.File("job.dat")));
  // The folder ends up holding only job.txt: no .dat file and no temporary file are left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Both dialog answers are empty by default, so save and read each show one dialog and change
// nothing.
TEST(InputFile, CancelledDialogsDoNothing) {
  Window w;
  FillEveryField(w);
  const std::string before = InputFileText(w.form.values, w.paths);
  SaveInputFile(w.form, w.paths, w.ui);
  ReadInputFile("", false, w.form, w.paths, w.ui);
  EXPECT_EQ(w.ui.dialogs.size(), 2u);
  EXPECT_TRUE(w.ui.log.empty());
  EXPECT_EQ(InputFileText(w.form.values, w.paths), before);
}

TEST(InputFile, FailedSaveRaisesAndKeepsWhatWasThere) {
  TempDir dir;
  // A folder sits where job.txt should go, so the write must fail.
  std::filesystem::create_directories(dir.path() / "job.txt" / "inside");
  Window w;
  w.ui.saveAnswer = dir.File("job.txt");
  EXPECT_THROW(SaveInputFile(w.form, w.paths, w.ui), RunError);
  // The error is raised after the "Saving" line but before "Input file saved". The folder in the
  // way is left untouched.
  EXPECT_EQ(w.ui.log, (std::vector<LoggedLine>{{"Saving input file " + dir.File("job.txt"), false}}));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "job.txt" / "inside"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(InputFile, UnreadableFileRaisesWithoutReadLine) {
  TempDir dir;
  Window w;
  // The folder path is passed as the file name, so the read fails before "Input file read" is
  // logged.
  EXPECT_THROW(ReadInputFile(dir.path().string(), true, w.form, w.paths, w.ui), RunError);
  EXPECT_EQ(w.ui.log, (std::vector<LoggedLine>{{"Reading input file " + dir.path().string(), false}}));
}

}  // namespace
}  // namespace qvn
