// Whole AC3D runs on an X-Plane folder tree, with the DSFTool stand-in as the converter.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ac3d/ac3d_run.h"
#include "params/num_text.h"
#include "params/paths_file.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "xplane/run_recorder.h"
#include "process/tool_process.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The separator line the run logs before and after its work. It is compared as an exact entry in
// the expected logs.
const std::string Dashes = "-------------------------------------";

// A host that presses Cancel when a given line is logged.
class CancellingHost : public test::RecordingHost {
 public:
  // Keeps a reference to flags, so flags must outlive the host; PackageRun makes sure of this by
  // its member order.
  explicit CancellingHost(RunFlags& flags) : flags_(flags) {}
  std::string cancelAt;
  void LogLine(const std::string& text, bool showAsStatus) override {
    RecordingHost::LogLine(text, showAsStatus);
    // The line is recorded before the flag is set, so the cancelling line is the last one a run
    // that checks the flag before its next step logs.
    if (text == cancelAt) flags_.CancelRequested = true;
  }

 private:
  RunFlags& flags_;
};

// Members are initialised in declaration order: flags first, then host bound to flags, then run
// bound to both. Reordering them would bind references to members not yet built.
struct PackageRun {
  RunFlags flags;
  CancellingHost host{flags};
  Run run{host, flags};
};

// One 1 x 1 degree tile of two triangles; heights "-32768" leave them to the raster.
std::string SourceTileText(const std::string& height, const std::string& raster) {
  // The tile spans -89 to -88 east and 33 to 34 north, with two terrain definitions and one patch.
  std::string text =
      "A\n800\nDSF2TEXT\n\n"
      "PROPERTY sim/west -89\nPROPERTY sim/east -88\nPROPERTY sim/north 34\nPROPERTY sim/south 33\n"
      "HEIGHTS 1.0 -32768.0\nTERRAIN_DEF terrain_Water\nTERRAIN_DEF lib/g10/a.ter\n";
  // The raster is declared only when a path is given; the sample file's path goes straight into
  // the RASTER_DATA line.
  if (!raster.empty())
    text += "RASTER_DEF elevation\nRASTER_DATA version=1 bpp=2 flags=5 width=256 height=256 scale=1.0 offset=0.0 " +
            raster + "\n";
  text += "BEGIN_PATCH 1 0.0 -1.0 1 5\nBEGIN_PRIMITIVE 0\n";
  // Six vertices make two triangles that cover the tile's four corners, each with the given
  // height.
  for (const char* corner : {"-89 33", "-88 33", "-88 34", "-89 33", "-88 34", "-89 34"})
    text += std::string("PATCH_VERTEX ") + corner + " " + height + " 0 0\n";
  return text + "END_PRIMITIVE\nEND_PATCH\n# Result code: 0\n";
}

// The source tile +33-089 in folder, made with the stand-in from its text.
void MakeSourceDSF(const fs::path& work, const fs::path& folder, const std::string& height, bool raster) {
  // When raster is set, every one of the 256 x 256 little-endian samples has the same value. Any
  // interpolated height is then that value, which is why the models expect 321.000000000 at every
  // vertex.
  fs::create_directories(folder);
  std::string rasterPath;
  if (raster) {
    rasterPath = (work / "elevation.raw").string();
    std::string samples;
    for (int i = 0; i < 256 * 256; ++i) samples += std::string("\x41\x01", 2);  // 321
    WriteFile(rasterPath, samples);
  }
  WriteFile(work / "source.txt", SourceTileText(height, rasterPath));
  // The program built from the text also serves later as the run's DSFToolPath, so reading the DSF
  // back reverses this conversion.
  auto converter = MakeToolProcess();
  converter->SetCommandLine(
      {QVN_DSFTOOL_STANDIN, "-text2dsf", (work / "source.txt").string(), (folder / "+33-089.dsf").string()});
  converter->Execute();
  ASSERT_EQ(converter->ExitStatus(), 0);
}

// Two images of a quarter degree each inside tile +33-089.
void TwoImageJob(test::RecordingHost& host, const fs::path& xplane, const char* version) {
  // The area is -88.75 to -88.25 east by 33.25 to 33.5 north, split into 2 x 1 images of 0.25
  // degrees each, all inside tile +33-089.
  JobParameters& p = host.params;
  p.Scenery = "KSTF";
  p.LonImages = "2";
  p.LatImages = "1";
  p.LonWest = "-88.75";
  p.LonEast = "-88.25";
  p.LatSouth = "33.25";
  p.LatNorth = "33.5";
  p.ImageType = "PNG";
  p.ImageSize = "2048";
  p.Version = version;
  host.paths.XPlanePath = xplane.string();
  host.paths.DSFToolPath = QVN_DSFTOOL_STANDIN;
}

// Sorted so that the comparisons do not depend on directory order.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

// The Z texts of the vertex lines of every image object, in order.
std::vector<std::string> ImageHeights(const std::string& model) {
  std::vector<std::string> heights;
  const std::vector<std::string> lines = SplitLines(model);
  bool inImage = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Every "name" line resets inImage, so vertices of objects such as "world" are skipped and
    // only "Image_..." objects count.
    if (lines[i].starts_with("name ")) inImage = lines[i].starts_with("name \"Image_");
    if (!inImage || !lines[i].starts_with("numvert ")) continue;
    // "numvert " is 8 characters, and count vertex lines follow. The last word of each is Z. The
    // bound on i + k stops at a cut-off model instead of reading past its end.
    const std::size_t count = std::stoul(lines[i].substr(8));
    for (std::size_t k = 1; k <= count && i + k < lines.size(); ++k)
      heights.push_back(lines[i + k].substr(lines[i + k].rfind(' ') + 1));
  }
  return heights;
}

// SetUp skips every test when QVN_DSFTOOL_STANDIN is empty, and builds the X-Plane tree with
// "Custom Scenery" plus a separate data folder for the model.
class AC3DPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(QVN_DSFTOOL_STANDIN).empty()) GTEST_SKIP() << "no DSFTool stand-in built";
    xplane_ = tmp_.path() / "X-Plane";
    data_ = tmp_.path() / "data";
    fs::create_directories(xplane_ / "Custom Scenery");
    fs::create_directories(data_);
  }

  TempFolder tmp_;
  fs::path xplane_, data_;
};

// The X (or Y) texts, sorted, of the model's frame for the given degrees east (north) of the margin
// corner, at the area's middle latitude 33.375.
std::vector<std::string> FrameTexts(bool east, std::initializer_list<double> degrees) {
  // The texts are made with the same FmtNum call the vertex lines are expected to use. For
  // example, 1.25 degrees east becomes 1.25 times the metres per degree of longitude at 33.375.
  const auto [lonMetres, latMetres] = MetersPerDegree(33.375);
  std::vector<std::string> texts;
  for (double d : degrees) texts.push_back(FmtNum(10, 9, d * (east ? lonMetres : latMetres)));
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The X and Y texts of the vertex lines of one image object, each set sorted and unique.
std::pair<std::vector<std::string>, std::vector<std::string>> ImageCorners(const std::string& model,
                                                                             const std::string& image) {
  std::vector<std::string> xs, ys;
  const std::vector<std::string> lines = SplitLines(model);
  // Lines after the name are expected to be texture, then numvert, so name[2] is the count line
  // and its first 8 characters ("numvert ") are skipped.
  const auto name = std::find(lines.begin(), lines.end(), "name \"" + image + "\"");
  // A missing or cut-off object gives an empty pair, so the comparison fails instead of reading
  // past the lines.
  if (name == lines.end() || lines.end() - name < 3) return {};
  const std::size_t count = std::stoul(name[2].substr(8));
  for (std::size_t k = 1; k <= count && name + 2 + k < lines.end(); ++k) {
    const std::string& line = name[2 + k];
    xs.push_back(line.substr(0, line.find(' ')));
    // Each vertex line is "X Y Z": X comes before the first space, and Y lies between the first
    // and last spaces.
    ys.push_back(line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1));
  }
  // The six vertices of an image share two X and two Y values, so sorting and removing duplicates
  // leaves the frame's edges.
  for (auto* v : {&xs, &ys}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  return {xs, ys};
}

// The log lines every run shares up to the triangle search, with the source folder's path built
// into the DSF line.
std::vector<std::string> RunHead(const std::string& source) {
  return {"Getting the DSF file list", "Number of DSF files to process = 1", "DSF 1 = " + source + "/+33-089.dsf",
          "Got the DSF file list", Dashes, "Generating AC3D file(s)", "Converting original DSF 1", "Reading DSF 1",
          "Finding triangles within DSF 1"};
}

// One line for each of the five pipeline steps, logged in this order after the search (and after
// the raster lines, when present).
const std::vector<std::string> PipelineLines = {
    "Sorting triangles within DSF 1",
    "Correcting area-edge triangles within DSF 1",
    "Correcting multi-image triangles within DSF 1",
    "Creating final triangles for DSF 1",
    "Setting ST coordinates and vertex normals for DSF 1",
};

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The source heights are all -32768, so every model height comes from the raster. Version 11 reads
// it.
TEST_F(AC3DPackageTest, Version11RunFillsHeightsFromTheRasterAndWritesTheModel) {
  const fs::path source = xplane_ / "Global Scenery" / "X-Plane 11 Global Scenery" / "Earth nav data" / "+30-090";
  MakeSourceDSF(tmp_.path(), source, "-32768", true);
  const std::string sourceBytes = ReadWholeFile(source / "+33-089.dsf");
  const std::string modelPath = (data_ / "KSTF_DSF1_AC3D.ac").string();

  // The second pass writes over the same model file and has to log the same lines, with no second
  // file in data_.
  for (int pass = 0; pass < 2; ++pass) {  // the second run replaces the model
    PackageRun r;
    TwoImageJob(r.host, xplane_, "11");
    r.run.dataDir = data_;

    GenerateAC3DFiles(r.run);

    const std::vector<std::string> log = Joined({
        RunHead(source.string()),
        {"Reading the raw (SRTM) elevation data", "The SRTM file is type 1 (1 arc second)",
         "There are 65536 points in the SRTM file", "Setting PlanePoints Elevation", "Setting BadEdgeTris Elevation"},
        PipelineLines,
        {"Writing AC3D file 1", "AC3D file 1 = " + modelPath,
         "Done! The AC3D file is located in the program directory.", Dashes},
    });
    EXPECT_EQ(r.host.Texts(), log);
    // The run gives up its tool process when it ends, leaving toolProcess null.
    EXPECT_EQ(r.run.toolProcess, nullptr);
  }

  const std::string model = ReadWholeFile(modelPath);
  EXPECT_TRUE(model.starts_with("AC3Db\n"));
  EXPECT_NE(model.find("\nOBJECT world\nkids 2\nOBJECT poly\nname \"Image_1_1\"\ntexture KSTF_1_1.png\nnumvert 6\n"),
            std::string::npos);
  EXPECT_NE(model.find("\nkids 0 \nOBJECT poly\nname \"Image_2_1\"\ntexture KSTF_2_1.png\nnumvert 6\n"),
            std::string::npos);
  // 12 heights are 2 images x 6 vertices, all filled from the raster.
  EXPECT_EQ(ImageHeights(model), std::vector<std::string>(12, "321.000000000"));
  // The margin corner lies four images west and south of the area: (-89.75, 32.25).
  EXPECT_EQ(ImageCorners(model, "Image_1_1"), std::make_pair(FrameTexts(true, {1, 1.25}), FrameTexts(false, {1, 1.25})));
  // Image_2_1 is the next quarter degree east: 1.25 to 1.5, that is -88.5 to -88.25.
  EXPECT_EQ(ImageCorners(model, "Image_2_1"), std::make_pair(FrameTexts(true, {1.25, 1.5}), FrameTexts(false, {1, 1.25})));
  EXPECT_EQ(FilesIn(data_), std::vector<std::string>{"KSTF_DSF1_AC3D.ac"});
  // The source DSF keeps its bytes and nothing is left beside it: the raster was read in
  // the run's work folder.
  EXPECT_EQ(ReadWholeFile(source / "+33-089.dsf"), sourceBytes);
  EXPECT_EQ(FilesIn(source), (std::vector<std::string>{"+33-089.dsf"}));
}

TEST_F(AC3DPackageTest, Version9RunSkipsTheRasterAndGoesOnToItsClosingLines) {
  // An empty overlays folder sits beside the terrain folder; only the terrain tile is found and
  // logged.
  fs::create_directories(xplane_ / "Global Scenery" / "-global overlays-" / "Earth nav data" / "+30-090");
  const fs::path source = xplane_ / "Global Scenery" / "-global terrain-" / "Earth nav data" / "+30-090";
  // Heights of 150 and no raster: the model's heights come straight from the source.
  MakeSourceDSF(tmp_.path(), source, "150", false);
  const std::string sourceBytes = ReadWholeFile(source / "+33-089.dsf");
  PackageRun r;
  TwoImageJob(r.host, xplane_, "9");
  // The model goes three folders above the program's, and the log names it that way.
  const fs::path program = data_ / "Quorvane" / "bin" / "x86_64";
  fs::create_directories(program);
  // SettingsFolderName gives the program folder plus "/../../../". The log keeps that text, and
  // the file ends up three levels up, in data_.
  r.run.dataDir = SettingsFolderName(program.string());

  GenerateAC3DFiles(r.run);

  const std::vector<std::string> log =
      Joined({RunHead(source.string()), PipelineLines,
              {"Writing AC3D file 1", "AC3D file 1 = " + program.string() + "//../../../KSTF_DSF1_AC3D.ac",
               "Done! The AC3D file is located in the program directory.", Dashes}});
  EXPECT_EQ(r.host.Texts(), log);
  EXPECT_EQ(ImageHeights(ReadWholeFile(data_ / "KSTF_DSF1_AC3D.ac")),
            std::vector<std::string>(12, "150.000000000"));
  EXPECT_EQ(ReadWholeFile(source / "+33-089.dsf"), sourceBytes);
  EXPECT_EQ(FilesIn(source), std::vector<std::string>{"+33-089.dsf"});
  EXPECT_EQ(r.run.toolProcess, nullptr);
}

// CancellingHost sets CancelRequested when the sort line is logged, so the run stops before the
// next step, writes no model and logs no closing lines.
TEST_F(AC3DPackageTest, CancelDuringSortingStopsBeforeTheNextStepWithoutAModel) {
  const fs::path source = xplane_ / "Global Scenery" / "X-Plane 11 Global Scenery" / "Earth nav data" / "+30-090";
  MakeSourceDSF(tmp_.path(), source, "-32768", true);
  PackageRun r;
  TwoImageJob(r.host, xplane_, "11");
  r.run.dataDir = data_;
  r.host.cancelAt = "Sorting triangles within DSF 1";

  GenerateAC3DFiles(r.run);

  EXPECT_EQ(r.host.Texts().back(), "Sorting triangles within DSF 1");
  EXPECT_TRUE(FilesIn(data_).empty());
  EXPECT_EQ(r.run.toolProcess, nullptr);
}

// A version 11 tile with no raster: reading the raster throws RunError after its first log line,
// and no model is written.
TEST_F(AC3DPackageTest, Version11TileWithoutARasterEndsTheRunWithoutAModel) {
  const fs::path source = xplane_ / "Global Scenery" / "X-Plane 11 Global Scenery" / "Earth nav data" / "+30-090";
  MakeSourceDSF(tmp_.path(), source, "-32768", false);
  PackageRun r;
  TwoImageJob(r.host, xplane_, "11");
  r.run.dataDir = data_;

  try {
    GenerateAC3DFiles(r.run);
    ADD_FAILURE() << "a run without its raster reported success";
  } catch (const RunError& e) {
    // The raster is looked for at the source DSF's path plus ".txt.elevation.raw", and the error
    // names that file.
    EXPECT_NE(std::string(e.what()).find("+33-089.dsf.txt.elevation.raw"), std::string::npos) << e.what();
  }

  EXPECT_EQ(r.host.Texts().back(), "Reading the raw (SRTM) elevation data");
  EXPECT_TRUE(FilesIn(data_).empty());
  // The tool process is released even when the run ends by exception.
  EXPECT_EQ(r.run.toolProcess, nullptr);
}

}  // namespace
}  // namespace qvn
