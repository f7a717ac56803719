/*
 * Drives a run that writes one model file per tile. After prepare and the flag checks, each tile
 * goes through triangle finding, raster heights (versions "10" and "11" only) and the pipeline
 * steps in order. The model is written only when FinalGoodTris has rows, and the tile's tables are
 * then released. All parts come from an AC3DRunSteps, so any of them can be replaced, and a cancel
 * checked before each step ends the run without the closing log lines.
 */
#include "ac3d/ac3d_run.h"

#include "ac3d/ac3d_model.h"
#include "ac3d/raster_elevation.h"
#include "mesh/area_edge.h"
#include "mesh/final_triangles.h"
#include "mesh/mesh_tables.h"
#include "mesh/multi_image.h"
#include "mesh/texture_normals.h"
#include "mesh/triangle_finding.h"
#include "mesh/triangle_sorting.h"
#include "params/log_text.h"
#include "params/run.h"
#include "params/run_plan.h"
#include "process/tool_process_scope.h"

namespace qvn {
namespace {

// Compares the version text exactly, so "10" and "11" match but something like "10.5" does not.
bool HasRaster(const Run& run) { return run.params.Version == "10" || run.params.Version == "11"; }

// Runs one tile's steps; returns false when a cancel stopped the run before a step.
bool RunTileSteps(Run& run, TileMesh& tile, const AC3DRunSteps& steps) {
  // A false return makes the caller return at once, skipping the closing log lines and
  // process.Release.
  if (run.CancelRequested()) return false;
  steps.findTriangles(run, tile);
  if (HasRaster(run)) {
    if (run.CancelRequested()) return false;
    steps.readRasterElevations(run, tile);
  }
  for (const auto& step : steps.pipeline) {
    if (run.CancelRequested()) return false;
    step(run, tile);
  }
  return true;
}

}  // namespace

AC3DRunSteps DefaultAC3DRunSteps() {
  AC3DRunSteps steps;
  steps.prepare = PrepareRun;
  steps.makeToolProcess = MakeToolProcess;
  steps.findTriangles = FindTrianglesInDSF;
  steps.readRasterElevations = ReadSRTMElevations;
  steps.pipeline = {SortTrianglesInDSF, CorrectAreaEdgeTriangles, CorrectMultiImageTriangles, CreateFinalTriangles,
                    SetSTCoordinatesAndNormals};
  steps.writeModel = WriteAC3DModel;
  return steps;
}

void GenerateAC3DFiles(Run& run) { GenerateAC3DFiles(run, DefaultAC3DRunSteps()); }

void GenerateAC3DFiles(Run& run, const AC3DRunSteps& steps) {
  // The texture step leaves normals out and the final step keeps NewGoodTris for the model.
  run.RunMode = "ac3d";
  steps.prepare(run);
  // Prepare reports missing sources or failed validation through these flags; in either case the
  // run ends silently.
  if (!run.flags.AllDSFFound || !run.flags.ValidationOK) return;

  run.Log(DashLine);
  run.Log("Generating AC3D file(s)", true);
  ToolProcessScope process(run, steps.makeToolProcess());
  // One TileMesh is reused for every tile. It is released at the end of each iteration, together
  // with DefinitionLines, so that one tile's tables never reach the next.
  TileMesh tile;
  const int tileCount = static_cast<int>(run.tiles.size());
  for (int index = 0; index < tileCount; ++index) {
    // Set before the steps because SRTMFileName, DSFNumber and AC3DFilePath all read it.
    run.DSFIndex = index;
    if (!RunTileSteps(run, tile, steps)) return;
    if (!tile.FinalGoodTris.empty()) {
      run.Log("Writing AC3D file " + run.DSFNumber(), true);
      const std::filesystem::path path = AC3DFilePath(run);
      run.Log("AC3D file " + run.DSFNumber() + " = " + path.string(), true);
      steps.writeModel(run, tile, path);
    }
    tile.ReleaseTileTables();
    run.DefinitionLines = {};
  }
  run.Log("Done! The AC3D file is located in the program directory.", true);
  run.Log(DashLine);
  // Reached only after every tile has finished; a cancel or an exception leaves the process to the
  // scope's destructor.
  process.Release();
}

std::filesystem::path AC3DFilePath(const Run& run) {
  // If Scenery is "Alps" and DSFNumber() gives "3", the result is dataDir/"Alps_DSF3_AC3D.ac".
  return run.dataDir / (run.params.Scenery + "_DSF" + run.DSFNumber() + "_AC3D.ac");
}

}  // namespace qvn
