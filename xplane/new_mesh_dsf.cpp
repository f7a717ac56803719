#include "xplane/new_mesh_dsf.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "mesh/dsf_words.h"
#include "mesh/image_groups.h"
#include "mesh/mesh_tables.h"
#include "params/num_text.h"
#include "params/run.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "params/version.h"
#include "xplane/patch_filter.h"
#include "xplane/scenery_folders.h"
#include "process/tool_commands.h"
#include "process/tool_process.h"
#include "process/tool_process_scope.h"
#include "process/work_folder.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;

// Sends the progress position when its whole-number value grows.
class LineProgress {
 public:
  LineProgress(Run& run, std::size_t lineCount) : run_(run) {
    divisor_ = (static_cast<std::int64_t>(lineCount) - 1) / 100;
    if (divisor_ < 1) divisor_ = 1;
  }
  void At(std::size_t cursor) {
    const std::int64_t p = static_cast<std::int64_t>(cursor) / divisor_;
    if (p > last_) {
      last_ = p;
      run_.host.SetProgress(static_cast<int>(p), 99, 1);
    }
  }

 private:
  Run& run_;
  std::int64_t divisor_;
  std::int64_t last_ = 0;
};

void WriteDefinitions(const Run& run, DSFTextFile& out) {
  for (const std::string& line : run.DefinitionLines) out.Line(line);
}

void WriteImagePatch(const Run& run, const TileMesh& tile, std::int64_t terrainIndex, std::size_t first,
                     std::size_t end, DSFTextFile& out) {
  std::string& header = out.Building();
  header += "BEGIN_PATCH ";
  AppendNum(header, 1, 0, static_cast<double>(terrainIndex));
  header += ' ' + run.params.NearLOD + ' ' + run.params.FarLOD + ' ' + run.flags.OverlayDigit() + " 7";
  out.EndLine();
  std::size_t inBlock = 0;
  for (std::size_t i = first; i < end; ++i) {
    if (inBlock == 0) out.Line("BEGIN_PRIMITIVE 0");
    std::string& text = out.Building();
    text += "PATCH_VERTEX";
    for (const MeshText& field : tile.FinalGoodTris[i]) {
      text += ' ';
      field.AppendTo(text);
    }
    out.EndLine();
    if (++inBlock == MaxPrimitiveVertices || i + 1 == end) {
      out.Line("END_PRIMITIVE");
      inBlock = 0;
    }
  }
  out.Line("END_PATCH");
}

// One patch per image that has rows in FinalGoodTris, in grid order; every image keeps
// the terrain index of its definition, with or without a patch.
void WriteImagePatches(const Run& run, const TileMesh& tile, DSFTextFile& out) {
  const std::vector<GroupRows> groups =
      FindImageGroups(tile.FinalGoodTris, run.geo.NumLonImages, run.geo.NumLatImages);
  for (std::size_t image = 0; image < groups.size(); ++image) {
    const GroupRows& group = groups[image];
    if (group.begin < group.end)
      WriteImagePatch(run, tile, tile.TerrainDefCount - 1 + static_cast<std::int64_t>(image), group.begin,
                      group.end, out);
  }
}

}  // namespace

void WriteNewDSFText(Run& run, const TileMesh& tile, DSFTextFile& out) {
  const DSFLines& lines = tile.Lines;
  const std::size_t n = lines.size();
  const std::size_t definitionsAt =
      tile.TerrainDefEndLine < 0 ? 0 : static_cast<std::size_t>(tile.TerrainDefEndLine);
  LineProgress progress(run, n);
  std::size_t replacementCursor = 0;
  bool definitionsWritten = false;
  bool imagePatchesWritten = false;
  std::size_t cursor = 0;
  while (cursor < n) {
    const std::string_view line = lines[cursor];
    // The images' definitions go right after the source's own, whatever line follows them.
    if (!definitionsWritten && cursor >= definitionsAt) {
      WriteDefinitions(run, out);
      definitionsWritten = true;
    }
    if (ContainsKey(line, "SIM/CREATION_AGENT")) {
      out.Line("PROPERTY sim/creation_agent Quorvane v" + GetVersion());
      ++cursor;
    } else if (ContainsKey(line, "BEGIN_PATCH")) {
      cursor = PatchFilter(run, tile, cursor, replacementCursor, out);
    } else if (ContainsKey(line, "RESULT")) {
      // Once only: a second group of patches would double the images and point past
      // the definitions.
      if (!imagePatchesWritten) WriteImagePatches(run, tile, out);
      imagePatchesWritten = true;
      out.Line(line);
      ++cursor;
    } else {
      out.Line(line);
      ++cursor;
    }
    progress.At(cursor);
  }
  // A text cut short before its closing line still gets its definitions and images.
  if (!definitionsWritten) WriteDefinitions(run, out);
  if (!imagePatchesWritten) WriteImagePatches(run, tile, out);
}

void WriteNewDSF(Run& run, TileMesh& tile) {
  if (tile.FinalGoodTris.empty() && tile.GoodEdgeTris.empty()) return;
  const std::string newDSFPath = MakeSceneryFolders(run);
  const fs::path tileFolder = fs::path(newDSFPath).parent_path();
  const std::string tileName = fs::path(newDSFPath).filename().string();
  const std::string number = run.DSFNumber();
  RemoveLeftoverWorkFolders(tileFolder, tileName);
  run.Log("Writing new DSF " + number, true);
  const std::string dsfPath = newDSFPath + ".dsf";
  // The text, the DSF and its archive are all made in a folder of the step's own: an
  // earlier DSF of the tile (with a new block, the source of this one) stays whole until
  // the new one is finished and checked, and a killed run leaves nothing half-written.
  const WorkFolder work(tileFolder, tileName);
  std::string textPath = work.File(tileName + ".newdsf.txt");
  {
    DSFTextFile out(textPath);
    run.host.SetProgress(0, 99, 1);
    WriteNewDSFText(run, tile, out);
    out.Close();
  }
  tile.Lines.clear();
  run.host.SetProgress(0, 99, 1);
  if (run.flags.DebugOutput) {
    // Debug output keeps the whole text beside the DSF, also when its conversion fails.
    const std::string kept = newDSFPath + ".newdsf.txt";
    RenameReplacing(textPath, kept);
    textPath = kept;
  }

  run.Log("Converting new DSF " + number, true);
  run.Log("New DSF " + number + " = " + dsfPath);
  const std::string workDSF = work.File(tileName + ".dsf");
  const std::string fault = TextToDSFFault(run, textPath, workDSF);
  if (!fault.empty()) {
    run.Log("  An error occurred while converting new DSF " + number, true);
    throw RunError("Converting " + textPath + " failed: " + fault);
  }

  std::string finished = workDSF;
  if (run.params.Version == "10" || run.params.Version == "11") {
    const std::string archive = workDSF + ".7z";
    const int packed = RunTool(run, PackArchiveCommand(run.paths.SevenZipPath, work.Path(), archive, workDSF));
    std::error_code ec;
    if (packed != 0 || !fs::is_regular_file(archive, ec)) {
      run.Log("  An error occurred while 7-zipping new DSF " + number, true);
      throw RunError("7-Zip exited with status " + FmtNum(1, 0, packed) + " packing " + dsfPath);
    }
    finished = archive;
  }
  // One rename puts the finished file in place of an earlier one.
  RenameReplacing(finished, dsfPath);
}

}  // namespace qvn
