#include "xplane/overlay_exclusion.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "mesh/dsf_words.h"
#include "mesh/mesh_tables.h"
#include "params/num_text.h"
#include "params/run.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "xplane/scenery_folders.h"
#include "process/tool_commands.h"
#include "process/tool_process.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;

struct PackagePaths {
  std::string package;  // the package folder, logged as it stands
  std::string navData;  // its "Earth nav data"
  std::string tile;     // the tile's 10-degree folder in that
  std::string dsf;      // the tile's DSF in that
};

PackagePaths PackageOf(const Run& run, const std::string& name) {
  const std::size_t i = static_cast<std::size_t>(run.DSFIndex);
  PackagePaths p;
  p.package = HostPath(run.paths.XPlanePath + "\\Custom Scenery\\" + name);
  p.navData = HostPath(p.package + "/Earth nav data");
  p.tile = HostPath(p.navData + "/" + run.tiles.DSFFolders.at(i));
  p.dsf = HostPath(p.tile + "/" + run.tiles.DSFFiles.at(i) + ".dsf");
  return p;
}

int RunTool(Run& run, std::vector<std::string> argv) {
  if (run.toolProcess == nullptr) throw RunError("No external-process object to run " + argv.front());
  run.toolProcess->SetCommandLine(std::move(argv));
  run.toolProcess->Execute();
  return run.toolProcess->ExitStatus();
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Removes a work file however the step ends.
class FileRemover {
 public:
  explicit FileRemover(std::string path) : path_(std::move(path)) {}
  ~FileRemover() { RemoveQuietly(path_); }
  FileRemover(const FileRemover&) = delete;
  FileRemover& operator=(const FileRemover&) = delete;

 private:
  std::string path_;
};

// Copies from to a temporary name beside to, keeps the time stamp, then renames it to to
// only when to is still missing: a copy is never replaced, and a half-made copy is never
// left under its name. Returns false when anything failed.
bool CopyWithoutReplacing(const std::string& from, const std::string& to) {
  const std::string tmp = to + ".copy~" + std::to_string(::getpid());
  std::error_code ec;
  fs::remove(tmp, ec);
  if (!fs::copy_file(from, tmp, fs::copy_options::none, ec) || ec) {
    RemoveQuietly(tmp);
    return false;
  }
  const fs::file_time_type stamp = fs::last_write_time(from, ec);
  if (!ec) fs::last_write_time(tmp, stamp, ec);
  if (ec || RenameWithoutReplacing(tmp, to) != 0) {
    RemoveQuietly(tmp);
    return false;
  }
  return true;
}

void CopyOverlay(Run& run) {
  const std::string number = run.DSFNumber();
  run.Log("Copying overlay DSF " + number, true);
  const PackagePaths p = PackageOf(run, "0QVNoverlays0");
  EnsureFolder(run, p.package, "Failed to create overlay directory");
  EnsureFolder(run, p.navData, "Failed to create overlay Earth nav data directory");
  EnsureFolder(run, p.tile, "Failed to create overlay DSF directory");
  std::error_code ec;
  bool failed = false;
  if (!fs::exists(fs::symlink_status(p.dsf, ec)))
    failed = !CopyWithoutReplacing(
        HostPath(run.tiles.DSFOverlayPaths.at(static_cast<std::size_t>(run.DSFIndex))), p.dsf);
  run.Log("QVN overlay path = " + p.package);
  if (failed)
    run.Log(
        "The overlay DSF file could not be copied.  It may be missing.  Copy the appropriate file manually "
        "to include "
        "the default X-Plane 9 object overlay (forests, buildings, etc.)");
}

// The last "# Result code: N" of a converter's text, or -1 when it has none.
int ResultCode(const DSFLines& lines) {
  for (std::size_t i = lines.size(); i-- > 0;) {
    const std::string_view line = lines[i];
    const std::size_t at = line.find("# Result code:");
    if (at == std::string_view::npos) continue;
    const std::string_view word = DSFWord(line.substr(at), 4);
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return -1;
    return static_cast<int>(ParseNum(word));
  }
  return -1;
}

void WriteExclusion(Run& run, TileMesh& tile) {
  const PackagePaths p = PackageOf(run, "0QVNexcludes0");
  EnsureFolder(run, p.package, "Failed to create excludes directory");
  EnsureFolder(run, p.navData, "Failed to create exclude Earth nav data directory");
  EnsureFolder(run, p.tile, "Failed to create exclude DSF directory");
  std::error_code ec;
  if (!fs::is_directory(p.tile, ec)) return;

  const std::string number = run.DSFNumber();
  const std::string oldText = p.dsf + ".txt";
  const std::string newText = p.dsf + "new.txt";
  const FileRemover oldTextRemover(oldText);
  const FileRemover newTextRemover(newText);
  const std::string exclusion = ExclusionLine(run);
  if (fs::exists(p.dsf, ec)) {
    run.Log("Converting exclude DSF " + number, true);
    run.Log("QVN exclude path = " + p.package);
    const int status = RunTool(run, DSFToTextCommand(run.paths.DSFToolPath, p.dsf, oldText));
    run.Log("Reading exclude DSF " + number, true);
    tile.Lines = DSFLines(ReadWholeFile(oldText));
    RemoveQuietly(oldText);
    // Extending a text the converter could not read would throw the earlier areas away.
    const int code = ResultCode(tile.Lines);
    if (status != 0 || code != 0)
      throw RunError("DSFTool could not read the exclusion DSF " + p.dsf + " (exit status " +
                     FmtNum(1, 0, status) + ", result code " + FmtNum(1, 0, code) + ")");
    std::string text;
    text.reserve(tile.Lines.Buffer().size() + 256);
    for (std::size_t i = 0; i < tile.Lines.size(); ++i) {
      text += tile.Lines[i];
      text += '\n';
      if (ContainsKey(tile.Lines[i], "SIM/OVERLAY")) text += exclusion + '\n';
    }
    WriteFile(newText, text);
  } else {
    WriteFile(newText, NewExclusionDSFText(run));
  }

  run.Log("Converting new exclude DSF " + number, true);
  // The DSF is made under a work name and takes the place of the old one when finished.
  const std::string madeDSF = p.dsf + ".new";
  const FileRemover madeRemover(madeDSF);
  const int status = RunTool(run, TextToDSFCommand(run.paths.DSFToolPath, newText, madeDSF));
  if (status != 0 || !fs::is_regular_file(madeDSF, ec))
    throw RunError("DSFTool exited with status " + FmtNum(1, 0, status) + " converting " + newText);
  if (std::rename(madeDSF.c_str(), p.dsf.c_str()) != 0)
    throw RunError("Cannot write " + p.dsf + ": " + std::strerror(errno));
}

}  // namespace

std::string ExclusionLine(const Run& run) {
  const std::size_t i = static_cast<std::size_t>(run.DSFIndex);
  const RunGeometry& g = run.geo;
  const double west = std::max(g.AreaWest, static_cast<double>(run.tiles.DSFWest.at(i)));
  const double east = std::min(g.AreaEast, static_cast<double>(run.tiles.DSFEast.at(i)));
  const double south = std::max(g.AreaSouth, static_cast<double>(run.tiles.DSFSouth.at(i)));
  const double north = std::min(g.AreaNorth, static_cast<double>(run.tiles.DSFNorth.at(i)));
  return "PROPERTY sim/exclude_bch " + FmtNum(CoordWidth, CoordDecimals, west) + "/" +
         FmtNum(CoordWidth, CoordDecimals, south) + "/" + FmtNum(CoordWidth, CoordDecimals, east) + "/" +
         FmtNum(CoordWidth, CoordDecimals, north);
}

std::string NewExclusionDSFText(const Run& run) {
  const std::size_t i = static_cast<std::size_t>(run.DSFIndex);
  return "A\n800\nDSF2TEXT\n\nPROPERTY sim/planet earth\nPROPERTY sim/overlay 1\n"
         "PROPERTY sim/creation_agent Quorvane\n" +
         ExclusionLine(run) + "\nPROPERTY sim/west " + FmtNum(1, 0, run.tiles.DSFWest.at(i)) +
         "\nPROPERTY sim/east " + FmtNum(1, 0, run.tiles.DSFEast.at(i)) + "\nPROPERTY sim/north " +
         FmtNum(1, 0, run.tiles.DSFNorth.at(i)) + "\nPROPERTY sim/south " +
         FmtNum(1, 0, run.tiles.DSFSouth.at(i)) + "\n# Result code: 0\n";
}

void WriteOverlayAndExclusionDSFs(Run& run, TileMesh& tile) {
  if (run.params.Version == "9") CopyOverlay(run);
  if (run.params.CoverWater) WriteExclusion(run, tile);
}

}  // namespace qvn
