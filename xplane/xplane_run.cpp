/*
 * Drives one X-Plane run through a set of replaceable steps. After prepare, method 1 writes
 * terrain definitions and then runs every mesh step on each tile, with a cancel test before each
 * step. Method 2 writes polygon definitions and then one draped-polygon DSF per tile. A single
 * TileMesh is reused for every tile, and AfterMeshTile writes the debug trace, removes converter
 * rasters and releases the tile's tables between tiles. ToolProcessScope spans the work; Release
 * is called only when a method finishes, so a cancel or an exception leaves the scope to its
 * destructor.
 */
#include "xplane/xplane_run.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "mesh/area_edge.h"
#include "mesh/elevation_resolution.h"
#include "mesh/final_triangles.h"
#include "mesh/mesh_tables.h"
#include "mesh/multi_image.h"
#include "mesh/texture_normals.h"
#include "mesh/triangle_finding.h"
#include "mesh/triangle_sorting.h"
#include "params/num_text.h"
#include "params/log_text.h"
#include "params/run.h"
#include "params/run_error.h"
#include "params/run_plan.h"
#include "params/text_file.h"
#include "xplane/draped_polygon_dsf.h"
#include "xplane/new_mesh_dsf.h"
#include "xplane/overlay_exclusion.h"
#include "xplane/polygon_definitions.h"
#include "xplane/terrain_definitions.h"
#include "process/tool_process_scope.h"

namespace qvn {
namespace {

double WallClockSeconds() {
  using namespace std::chrono;
  // Seconds since the system clock's epoch, as a double; only differences between two readings are
  // used.
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void AfterMeshTile(Run& run, TileMesh& tile) {
  if (run.flags.DebugOutput) {
    // The trace is appended per tile to dbg_triarray<DSFNumber>.txt and then cleared, so the next
    // tile's trace starts empty.
    AppendFile(run.debugDir / ("dbg_triarray" + run.DSFNumber() + ".txt"), run.NormalsDebugText);
    run.NormalsDebugText.clear();
  }
  // The rasters of a freshly converted text go with the tile's work folder; those a debug
  // run kept beside the source go with the kept text, which reading has deleted.
  if ((run.params.Version == "10" || run.params.Version == "11") && !run.flags.DebugOutput && tile.ReadKeptText)
    RemoveConverterRasterLeftovers(run.tiles.DSFPaths.at(static_cast<std::size_t>(run.DSFIndex)));
  // Frees the tables before the same TileMesh takes the next tile.
  tile.ReleaseTileTables();
}

// Nothing in an X-Plane run reads PlanePoints after sorting or BadTris after the cuts, so
// each goes as soon as its successor is made: a tile then never holds all of them at once.
void SortAndReleasePlanePoints(Run& run, TileMesh& tile) {
  SortTrianglesInDSF(run, tile);
  // Swapping with an empty table frees its storage, which clear() alone need not do.
  PointTable().swap(tile.PlanePoints);
}

void CutAndReleaseBadTris(Run& run, TileMesh& tile) {
  CorrectMultiImageTriangles(run, tile);
  PointTable().swap(tile.BadTris);
}

// Returns false when a cancel stopped the run.
bool RunMethod1(Run& run, const XPlaneRunSteps& steps) {
  run.Log(DashLine);
  run.Log("Generating X-Plane files via Method 1", true);
  if (steps.writeTerrainDefinitions) steps.writeTerrainDefinitions(run);
  TileMesh tile;
  const int tileCount = static_cast<int>(run.tiles.size());
  for (int index = 0; index < tileCount; ++index) {
    run.DSFIndex = index;  // keeps the last tile's index after the loop
    for (const TileStep& step : steps.meshTileSteps) {
      // A cancel returns before the step, skipping AfterMeshTile for that tile and leaving
      // DefinitionLines filled.
      if (run.CancelRequested()) return false;
      step(run, tile);
    }
    AfterMeshTile(run, tile);
  }
  // Drops the definition lines once every tile is done.
  run.DefinitionLines = {};
  return true;
}

void RunMethod2(Run& run, const XPlaneRunSteps& steps) {
  run.Log(DashLine);
  run.Log("Generating X-Plane files via Method 2", true);
  steps.writePolygonDefinitions(run);
  const int tileCount = static_cast<int>(run.tiles.size());
  for (int index = 0; index < tileCount; ++index) {
    run.DSFIndex = index;
    // Method 2 has no cancel test between tiles.
    steps.writeDrapedPolygonDSF(run);
  }
  run.DefinitionLines = {};
}

}  // namespace

XPlaneRunSteps DefaultXPlaneRunSteps() {
  XPlaneRunSteps steps;
  steps.prepare = PrepareRun;
  steps.makeToolProcess = MakeToolProcess;
  steps.clock = WallClockSeconds;
  steps.writeTerrainDefinitions = WriteTERFiles;
  // Sorting frees PlanePoints and the multi-image cut frees BadTris, so each table goes as soon as
  // the step that needs it has run.
  steps.meshTileSteps = {
      FindTrianglesInDSF,         SortAndReleasePlanePoints, CorrectAreaEdgeTriangles,
      CutAndReleaseBadTris,       CreateFinalTriangles,      ResolveElevations,
      SetSTCoordinatesAndNormals, WriteNewDSF,               WriteOverlayAndExclusionDSFs,
  };
  steps.writePolygonDefinitions = WritePOLFiles;
  steps.writeDrapedPolygonDSF = WriteDrapedPolygonDSF;
  return steps;
}

void GenerateXPlaneFiles(Run& run) { GenerateXPlaneFiles(run, DefaultXPlaneRunSteps()); }

void GenerateXPlaneFiles(Run& run, const XPlaneRunSteps& steps) {
  // A trace left by a cancelled or failed run must not reach this run's files.
  run.NormalsDebugText.clear();
  steps.prepare(run);
  // A missing DSF or failed validation ends the run before the clock starts or a tool process is
  // made.
  if (!run.flags.AllDSFFound || !run.flags.ValidationOK) return;

  const double start = steps.clock();
  ToolProcessScope process(run, steps.makeToolProcess());
  if (run.params.MethodNumber() == 1) {
    // A cancelled run ends without the closing line.
    if (!RunMethod1(run, steps)) return;
  } else {
    RunMethod2(run, steps);
  }
  process.Release();
  const double end = steps.clock();
  run.Log(ClosingLine(ElapsedSeconds(start, end), run.params.Scenery), true);
  run.Log(DashLine);
}

long long ElapsedSeconds(double start, double end) {
  const double elapsed = end - start;
  // The negated test also catches NaN, since !(NaN >= 0) is true, so a NaN difference gives 0.
  // Floor drops the fraction: 3725.9 gives 3725.
  if (!(elapsed >= 0)) return 0;
  if (elapsed >= 9.0e15) return 9'000'000'000'000'000LL;  // no run lasts that long
  return static_cast<long long>(std::floor(elapsed));
}

std::string ClosingLine(long long elapsedSeconds, const std::string& scenery) {
  // Minutes wrap at 60 but hours do not. 3725 s gives 1 h, (3725 / 60) % 60 = 2 min and 3725 % 60
  // = 5 s, while 90000 s gives 25 h.
  const long long hours = elapsedSeconds / 3600;
  const long long minutes = (elapsedSeconds / 60) % 60;
  const long long seconds = elapsedSeconds % 60;
  return "Done in " + FmtNum(1, 0, static_cast<double>(hours)) +
         "h:" + FmtNum(1, 0, static_cast<double>(minutes)) +
         "m:" + FmtNum(1, 0, static_cast<double>(seconds)) + "s. Place your images in \"Custom Scenery\\" +
         scenery + "\\textures\"";
}

bool IsConverterRasterLeftover(const std::string& fileName, const std::string& textName) {
  const std::string rawEnd = ".raw";
  // At least one character must sit between "<textName>." and ".raw". For "a.dsf.txt" (9
  // characters), "a.dsf.txt.x.raw" (15 > 9 + 1 + 4) matches, but "a.dsf.txt.raw" (13) does not.
  return fileName.size() > textName.size() + 1 + rawEnd.size() && fileName.starts_with(textName + ".") &&
         fileName.ends_with(rawEnd);
}

void RemoveConverterRasterLeftovers(const std::string& sourceDSFPath) {
  namespace fs = std::filesystem;
  const fs::path source(HostPath(sourceDSFPath));
  fs::path folder = source.parent_path();
  // A bare file name has an empty parent, so the current folder is searched instead.
  if (folder.empty()) folder = ".";
  // The source name plus ".txt": "a.dsf" gives "a.dsf.txt".
  const std::string textName = source.filename().string() + ".txt";
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  // Errors go through error_code. An unreadable folder ends the loop, and a failure on one file
  // only skips that file, so nothing here throws a filesystem error.
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    if (IsConverterRasterLeftover(it->path().filename().string(), textName)) fs::remove(it->path(), fileEc);
  }
}

}  // namespace qvn
