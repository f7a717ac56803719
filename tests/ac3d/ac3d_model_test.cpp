/*
 * Tests WriteAC3DModel by building a TileMesh by hand, writing it into a TempFolder and comparing
 * the result with a stored .ac file or with exact opening and closing text. PlaceGrid sets the
 * run's image grid and names before each write, and Row builds point rows from text words. The
 * tests also check that an existing model is overwritten in full, and that a write that cannot
 * happen throws RunError and leaves no extra file in the folder.
 */
#include "ac3d/ac3d_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mesh/mesh_tables.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "xplane/run_recorder.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using testing::RecordedRun;
using testing::TempFolder;

// Holds the expected .ac files, compared byte for byte, so any change in how numbers or objects
// are written changes these tests.
const fs::path Fixtures = fs::path(QVN_FIXTURES_DIR) / "ac3d";

// Only Lon, Lat, Elevation, S and T are set; `PointRow row{}` value-initialises every other
// column. S and T default to empty words for rows that carry no texture coordinates.
PointRow Row(const char* lon, const char* lat, const char* height, const char* s = "", const char* t = "") {
  PointRow row{};
  row[Lon] = MeshText::Word(lon);
  row[Lat] = MeshText::Word(lat);
  row[Elevation] = MeshText::Word(height);
  row[S] = MeshText::Word(s);
  row[T] = MeshText::Word(t);
  return row;
}

// Margin corner (10, -1) and an area about the equator, where a degree is 111319.458 m
// of longitude and 110574.2727 m of latitude.
void PlaceGrid(Run& run, int columns, int rows) {
  run.params.Scenery = "KSTF";
  run.params.ImageType = "PNG";
  run.geo.NumLonImages = columns;
  run.geo.NumLatImages = rows;
  // These show up in texture names: with a 1 x 1 grid, image "Image_1_1" gets "texture
  // KSTF_3_7.png", made from Scenery, FirstImageX, FirstImageY and the lower-cased ImageType.
  run.geo.FirstImageX = 3;
  run.geo.FirstImageY = 7;
  run.geo.MarginWest = 10;
  run.geo.MarginSouth = -1;
  run.geo.AreaSouth = -1;
  run.geo.AreaNorth = 1;
}

// Turning on DebugOutput adds PlanePoints, BadTris, NewGoodTris, BadEdgeTris and GoodEdgeTris to
// the model next to the final triangles, and the fixture fixes each one's lift and material.
TEST(AC3DModel, DebugOutputStacksEveryTableAtItsOwnLiftWithItsOwnMaterial) {
  TempFolder tmp;
  RecordedRun r;
  PlaceGrid(r.run, 2, 1);
  r.flags.DebugOutput = true;
  TileMesh tile;
  const PointTable triangle = {Row("10", "-1", "100"), Row("10.5", "-1", "-32768"), Row("10.5", "-0.75", "50.5")};
  tile.PlanePoints = triangle;
  tile.BadTris = triangle;
  // The markers divide NewGoodTris into images: the triangle belongs to image (0, 0), and image
  // (1, 0) has no rows after its marker.
  tile.NewGoodTris = {ImageMarkerRow(0, 0), triangle[0], triangle[1], triangle[2], ImageMarkerRow(1, 0)};
  tile.BadEdgeTris = {{Row("10", "-1", "100"), Row("11", "-1", "20"), Row("10.5", "-0.5", "-32768")}};
  GoodEdgeEntry entry;
  entry.fill(UnusedEdgeSlot());
  // Grows the entry to 15 slots so that one piece (12 to 14) sits past the unused slots left by
  // fill.
  entry.resize(15);
  entry[0] = Row("11", "-1", "20");
  entry[1] = Row("11", "-0.5", "30");
  entry[2] = Row("10.5", "-0.5", "-32768");
  entry[12] = Row("10", "-0.5", "0");  // a piece past the twelfth slot
  entry[13] = Row("10", "-1", "100");
  entry[14] = Row("10.5", "-0.5", "-32768");
  tile.GoodEdgeTris = {entry};
  // S and T are given in different text forms ("0.000000000", "0", "1"), so the fixture shows
  // whether the writer copies them or reformats them.
  tile.FinalGoodTris = {ImageMarkerRow(0, 0), Row("10", "-1", "100", "0.000000000", "0.000000000"),
                        Row("10.5", "-1", "-32768", "1.000000000", "0"), Row("10.5", "-0.75", "50.5", "1", "0.5"),
                        ImageMarkerRow(1, 0)};

  WriteAC3DModel(r.run, tile, tmp.path() / "model.ac");

  EXPECT_EQ(ReadWholeFile(tmp.path() / "model.ac"), ReadWholeFile(Fixtures / "debug_objects_two_images.ac"));
}

// The grid is 2 x 2, and only the last marker, (1, 1), has triangles after it. The three empty
// images must still get an object, and SingleImageDebug decides which texture is named.
TEST(AC3DModel, SingleImageModeNamesOneTextureAndEmptyImagesStillGetAnObject) {
  TempFolder tmp;
  RecordedRun r;
  PlaceGrid(r.run, 2, 2);
  r.flags.SingleImageDebug = true;
  TileMesh tile;
  tile.PlanePoints = {Row("10", "-1", "1"), Row("11", "-1", "1"), Row("11", "0", "1")};  // no debug objects
  tile.FinalGoodTris = {ImageMarkerRow(0, 0),         ImageMarkerRow(1, 0),
                        ImageMarkerRow(0, 1),         ImageMarkerRow(1, 1),
                        Row("10.5", "-0.5", "120", "0", "0"), Row("11", "-0.5", "-32768", "1", "0"),
                        Row("11", "0", "80.25", "1", "1")};

  WriteAC3DModel(r.run, tile, tmp.path() / "model.ac");

  EXPECT_EQ(ReadWholeFile(tmp.path() / "model.ac"), ReadWholeFile(Fixtures / "single_image_four_images.ac"));
}

// A 5000-byte file of 'x' already holds the name. The new text has to start with the AC3D header
// and end with the one empty image object, so no old bytes remain after it.
TEST(AC3DModel, AnExistingModelIsReplacedWhole) {
  TempFolder tmp;
  RecordedRun r;
  PlaceGrid(r.run, 1, 1);
  WriteFile(tmp.path() / "model.ac", std::string(5000, 'x'));
  TileMesh tile;
  tile.FinalGoodTris = {ImageMarkerRow(0, 0)};

  WriteAC3DModel(r.run, tile, tmp.path() / "model.ac");

  const std::string text = ReadWholeFile(tmp.path() / "model.ac");
  EXPECT_TRUE(text.starts_with("AC3Db\n"));
  EXPECT_TRUE(text.ends_with("name \"Image_1_1\"\ntexture KSTF_3_7.png\nnumvert 0\nnumsurf 0\nkids 0 \n"));
  // Exactly one entry means that no work or backup file is left next to the model after the
  // replace.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

// Two ways to fail: the parent folder does not exist, or a folder already has the model's name.
// Both must throw RunError.
TEST(AC3DModel, ModelThatCannotBeWrittenIsAFailureAndLeavesNoWorkFile) {
  TempFolder tmp;
  RecordedRun r;
  PlaceGrid(r.run, 1, 1);
  TileMesh tile;
  tile.FinalGoodTris = {ImageMarkerRow(0, 0)};
  fs::create_directory(tmp.path() / "taken.ac");  // a folder holds the model's name

  EXPECT_THROW(WriteAC3DModel(r.run, tile, tmp.path() / "missing" / "model.ac"), RunError);
  EXPECT_THROW(WriteAC3DModel(r.run, tile, tmp.path() / "taken.ac"), RunError);

  EXPECT_TRUE(fs::is_directory(tmp.path() / "taken.ac"));
  // The count of one shows that neither failed attempt left a partial or temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace qvn
