/*
 * Handles two per-tile DSFs kept in their own packages under Custom Scenery. For version 9 runs,
 * the overlay DSF is copied into its package, but only when no file is there yet. When water is
 * covered, the run's area, clipped to the tile, becomes a sim/exclude_bch property in the tile's
 * exclusion DSF. An existing exclusion DSF is converted to text, checked, extended after each
 * sim/overlay line and converted back. A missing one is written new from NewExclusionDSFText. All
 * converter texts and the new DSF live in a work folder, and one rename replaces the old DSF at
 * the end.
 */
#include "xplane/overlay_exclusion.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "mesh/dsf_words.h"
#include "mesh/mesh_tables.h"
#include "mesh/source_dsf.h"
#include "params/num_text.h"
#include "params/run.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "process/tool_commands.h"
#include "process/tool_process.h"
#include "process/tool_process_scope.h"
#include "process/work_folder.h"
#include "xplane/scenery_folders.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;

// The four nested paths of one tile in a package, built by PackageOf.
struct PackagePaths {
  std::string package;  // the package folder, logged as it stands
  std::string navData;  // its "Earth nav data"
  std::string tile;     // the tile's 10-degree folder in that
  std::string dsf;      // the tile's DSF in that
};

// DSFFolders and DSFFiles at DSFIndex give the 10-degree folder and the DSF name; .at throws when
// DSFIndex lies outside them.
PackagePaths PackageOf(const Run& run, const std::string& name) {
  const std::size_t i = static_cast<std::size_t>(run.DSFIndex);
  PackagePaths p;
  p.package = HostPath(run.paths.XPlanePath + "\\Custom Scenery\\" + name);
  p.navData = HostPath(p.package + "/Earth nav data");
  p.tile = HostPath(p.navData + "/" + run.tiles.DSFFolders.at(i));
  p.dsf = HostPath(p.tile + "/" + run.tiles.DSFFiles.at(i) + ".dsf");
  return p;
}

// The error_code overload is used, so a missing file or a failed removal is ignored instead of
// throwing.
void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Copies from to a temporary name beside to, keeps the time stamp, then renames it to to
// only when to is still missing: a copy is never replaced, and a half-made copy is never
// left under its name. Returns false when anything failed.
bool CopyWithoutReplacing(const std::string& from, const std::string& to) {
  // The process id in the temporary name keeps two processes copying the same target from sharing
  // one file.
  const std::string tmp = to + ".copy~" + std::to_string(::getpid());
  std::error_code ec;
  // copy_file with copy_options::none fails on an existing target, so a temporary file left from
  // before must go first.
  fs::remove(tmp, ec);
  if (!fs::copy_file(from, tmp, fs::copy_options::none, ec) || ec) {
    RemoveQuietly(tmp);
    return false;
  }
  // Failing to read or set the time stamp counts as a failed copy, and the temporary file is
  // removed.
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
  // symlink_status makes even a dangling link count as present, so it is left alone and not copied
  // over.
  if (!fs::exists(fs::symlink_status(p.dsf, ec)))
    failed = !CopyWithoutReplacing(
        HostPath(run.tiles.DSFOverlayPaths.at(static_cast<std::size_t>(run.DSFIndex))), p.dsf);
  // A copy failure is only logged; the run goes on without the overlay.
  run.Log("QVN overlay path = " + p.package);
  if (failed)
    run.Log(
        "The overlay DSF file could not be copied.  It may be missing.  Copy the appropriate file manually "
        "to include "
        "the default X-Plane 9 object overlay (forests, buildings, etc.)");
}

// Logs and throws; being noreturn lets WriteExclusion stop without a return path after a fault.
[[noreturn]] void FailExclusion(Run& run, const std::string& what, const std::string& fault) {
  run.Log("  An error occurred while converting " + what + " " + run.DSFNumber(), true);
  throw RunError("Converting the exclusion DSF failed: " + fault);
}

void WriteExclusion(Run& run, TileMesh& tile) {
  const PackagePaths p = PackageOf(run, "0QVNexcludes0");
  EnsureFolder(run, p.package, "Failed to create excludes directory");
  EnsureFolder(run, p.navData, "Failed to create exclude Earth nav data directory");
  EnsureFolder(run, p.tile, "Failed to create exclude DSF directory");
  std::error_code ec;
  // When the tile folder is still not a directory, no exclusion is written and no error is raised.
  if (!fs::is_directory(p.tile, ec)) return;

  const std::string number = run.DSFNumber();
  // The stem, without ".dsf", names the work folder, while the full file name names its files: for
  // X.dsf these are X.dsf.txt and X.dsfnew.txt.
  const std::string tileName = fs::path(p.dsf).stem().string();
  RemoveLeftoverWorkFolders(p.tile, tileName);
  // The converter's texts and the new DSF are made in a folder of the step's own; the
  // exclusion DSF, which holds the areas of every earlier run, is replaced only by a
  // whole one.
  const WorkFolder work(p.tile, tileName);
  const std::string dsfName = fs::path(p.dsf).filename().string();
  const std::string oldText = work.File(dsfName + ".txt");
  const std::string newText = work.File(dsfName + "new.txt");
  const std::string exclusion = ExclusionLine(run);
  // An error while checking counts as a missing DSF, so a new one would be written from scratch.
  if (fs::exists(p.dsf, ec)) {
    run.Log("Converting exclude DSF " + number, true);
    run.Log("QVN exclude path = " + p.package);
    const int status = RunTool(run, DSFToTextCommand(run.paths.DSFToolPath, p.dsf, oldText));
    std::string text;
    std::string fault;
    if (status != 0)
      fault = "DSFTool exited with status " + FmtNum(1, 0, status) + " reading " + p.dsf;
    else if (!ReadFileIfExists(oldText, text))
      fault = "DSFTool wrote no text of " + p.dsf;
    else if (const std::string textFault = DSFTextFault(text); !textFault.empty())
      fault = p.dsf + ": " + textFault;
    // Extending a text the converter could not read would throw the earlier areas away.
    if (!fault.empty()) FailExclusion(run, "exclude DSF", fault);
    run.Log("Reading exclude DSF " + number, true);
    // Overwrites tile.Lines with the exclusion DSF's lines.
    tile.Lines = DSFLines(std::move(text));
    // The old text is not needed once read; an error removing it is ignored.
    fs::remove(oldText, ec);
    std::string extended;
    extended.reserve(tile.Lines.Buffer().size() + 256);
    for (std::size_t i = 0; i < tile.Lines.size(); ++i) {
      extended += tile.Lines[i];
      extended += '\n';
      // The new line follows every sim/overlay line, so a text without one gets no exclusion, and
      // running the same area twice adds an identical second line.
      if (ContainsKey(tile.Lines[i], "SIM/OVERLAY")) extended += exclusion + '\n';
    }
    WriteFile(newText, extended);
  } else {
    WriteFile(newText, NewExclusionDSFText(run));
  }

  run.Log("Converting new exclude DSF " + number, true);
  const std::string madeDSF = work.File(dsfName);
  // The DSF is converted under its own name inside the work folder, and the rename below puts it
  // in place only after success.
  const std::string fault = TextToDSFFault(run, newText, madeDSF);
  if (!fault.empty()) FailExclusion(run, "new exclude DSF", fault);
  RenameReplacing(madeDSF, p.dsf);
}

}  // namespace

// Clips the run's area to the tile: with AreaWest 9.5 and a tile west of 10, west becomes 10; with
// AreaEast 10.25 and a tile east of 11, east stays 10.25. The values are written in the order
// west, south, east, north.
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

// The exclusion line follows the creation agent. The bounds are whole numbers, and the text closes
// with the result line the converter writes after a successful read.
std::string NewExclusionDSFText(const Run& run) {
  const std::size_t i = static_cast<std::size_t>(run.DSFIndex);
  return "A\n800\nDSF2TEXT\n\nPROPERTY sim/planet earth\nPROPERTY sim/overlay 1\n"
         "PROPERTY sim/creation_agent Quorvane\n" +
         ExclusionLine(run) + "\nPROPERTY sim/west " + FmtNum(1, 0, run.tiles.DSFWest.at(i)) +
         "\nPROPERTY sim/east " + FmtNum(1, 0, run.tiles.DSFEast.at(i)) + "\nPROPERTY sim/north " +
         FmtNum(1, 0, run.tiles.DSFNorth.at(i)) + "\nPROPERTY sim/south " +
         FmtNum(1, 0, run.tiles.DSFSouth.at(i)) + "\n# Result code: 0\n";
}

// The two steps are independent: version 9 gets the overlay copy, and CoverWater alone decides the
// exclusion.
void WriteOverlayAndExclusionDSFs(Run& run, TileMesh& tile) {
  if (run.params.Version == "9") CopyOverlay(run);
  if (run.params.CoverWater) WriteExclusion(run, tile);
}

}  // namespace qvn
