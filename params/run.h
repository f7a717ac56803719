#pragma once
// Everything one run reads and writes besides a tile's mesh: the run's own copy of
// the parameters, the flags, the plan, and the window it reports to.
#include <filesystem>
#include <string>
#include <vector>

#include "params/job_parameters.h"
#include "params/run_flags.h"
#include "params/run_host.h"
#include "params/run_plan.h"

namespace qvn {

class ToolProcess;

struct Run {
  Run(RunHost& h, RunFlags& f) : host(h), flags(f) {}

  RunHost& host;
  RunFlags& flags;
  std::string RunMode = "xplane";  // "xplane", "ac3d" or "batch"

  JobParameters params;  // the run's copy, taken by the validation callback
  ToolPaths paths;
  RunGeometry geo;
  DSFTileList tiles;

  int DSFIndex = 0;
  ToolProcess* toolProcess = nullptr;  // made and released by the run driver
  std::vector<std::string> DefinitionLines;
  std::string NormalsDebugText;

  // Where debug files go: the current directory unless a test says otherwise.
  std::filesystem::path debugDir = ".";
  // Where AC3D models go: the path-settings file's folder, named as SettingsFolderName
  // names it, so logged model paths read ".../bin//../../../name".
  std::filesystem::path dataDir = ".";

  // DSFIndex + 1 as whole-number text: ends log titles, names debug files.
  std::string DSFNumber() const { return std::to_string(DSFIndex + 1); }
  void Log(const std::string& text, bool showAsStatus = false) { host.LogLine(text, showAsStatus); }
  bool CancelRequested() const { return flags.CancelRequested; }
  int Version() const { return std::stoi(params.Version); }
};

}  // namespace qvn
