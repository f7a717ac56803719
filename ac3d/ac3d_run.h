#pragma once
// The driver of one AC3D run: plan, then per tile the source DSF, the raster heights, the
// triangle pipeline and the tile's AC3D model.
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace qvn {

struct Run;
struct TileMesh;
class ToolProcess;

// What an AC3D run is made of; tests replace single parts.
struct AC3DRunSteps {
  std::function<void(Run&)> prepare;
  std::function<std::unique_ptr<ToolProcess>()> makeToolProcess;
  std::function<void(Run&, TileMesh&)> findTriangles;
  std::function<void(Run&, TileMesh&)> readRasterElevations;  // X-Plane 10 and 11 only
  std::vector<std::function<void(Run&, TileMesh&)>> pipeline;  // in order, a cancel test before each
  std::function<void(const Run&, const TileMesh&, const std::filesystem::path&)> writeModel;
};

// The system's own steps and process object.
AC3DRunSteps DefaultAC3DRunSteps();

// Runs one AC3D run with the system's own steps.
void GenerateAC3DFiles(Run& run);
void GenerateAC3DFiles(Run& run, const AC3DRunSteps& steps);

// The model file of tile run.DSFIndex: scenery + "_DSF" + tile number + "_AC3D.ac" in run.dataDir,
// whose name is kept as written (not normalised).
std::filesystem::path AC3DFilePath(const Run& run);

}  // namespace qvn
