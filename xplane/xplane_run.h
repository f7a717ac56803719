#pragma once
// The driver of one X-Plane run: plan, definitions, per-tile work, closing message.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qvn {

struct Run;
struct TileMesh;
class ToolProcess;

using RunStep = std::function<void(Run&)>;
using TileStep = std::function<void(Run&, TileMesh&)>;

// What a run is made of; tests replace single parts.
struct XPlaneRunSteps {
  RunStep prepare;
  std::function<std::unique_ptr<ToolProcess>()> makeToolProcess;
  std::function<double()> clock;  // wall-clock time in seconds
  RunStep writeTerrainDefinitions;
  std::vector<TileStep> meshTileSteps;  // method 1, in order, a cancel test before each
  RunStep writePolygonDefinitions;
  RunStep writeDrapedPolygonDSF;
};

// The system's own steps, process object and clock.
XPlaneRunSteps DefaultXPlaneRunSteps();

// Runs one X-Plane run with the system's own steps.
void GenerateXPlaneFiles(Run& run);
void GenerateXPlaneFiles(Run& run, const XPlaneRunSteps& steps);

// The closing "Done in ..." line for an elapsed time in whole seconds.
std::string ClosingLine(long long elapsedSeconds, const std::string& scenery);
// Whole seconds from start to end, the fraction dropped; 0 when the clock went back.
long long ElapsedSeconds(double start, double end);
// True for a raster file DSFTool leaves beside the text textName: "<textName>.<name>.raw".
bool IsConverterRasterLeftover(const std::string& fileName, const std::string& textName);
// Deletes the rasters beside the text kept for sourceDSFPath ("<source>.txt.<name>.raw");
// failures are ignored.
void RemoveConverterRasterLeftovers(const std::string& sourceDSFPath);

}  // namespace qvn
