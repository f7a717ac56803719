#include "mesh/source_dsf.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "mesh/mesh_tables.h"
#include "params/run.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "process/tool_commands.h"
#include "process/tool_process_scope.h"
#include "process/work_folder.h"

namespace qvn {
namespace {

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The first four bytes of a DSF file ("XPLN" of "XPLNEDSF"); anything else is a 7-Zip archive.
bool StartsWithDSFMagic(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw RunError("Cannot open " + path + ": " + std::strerror(errno));
  char magic[4];
  std::size_t got = 0;
  while (got < sizeof magic) {
    const ssize_t n = ::read(fd, magic + got, sizeof magic - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got < sizeof magic) throw RunError("Cannot read " + path + ": it holds fewer than four bytes");
  return std::memcmp(magic, "XPLN", 4) == 0;
}

std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

[[noreturn]] void FailConversion(Run& run, const std::string& source, const std::string& why) {
  run.Log("  An error occurred while converting original DSF " + source, true);
  throw RunError("Converting " + source + " failed: " + why);
}

// The raster files DSFTool wrote beside textPath: textPath + "." + name + ".raw".
std::vector<std::string> RasterFilesOf(const std::string& textPath) {
  namespace fs = std::filesystem;
  const std::string prefix = FileNameOf(textPath) + ".";
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(fs::path(textPath).parent_path(), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(".raw"))
      names.push_back(name.substr(prefix.size() - 1));
  }
  return names;
}

// Keeps the converted text beside the source DSF for debug output, with the rasters it
// names: each under a temporary name first, so that only whole files carry the names a
// later run trusts, and the text last, whose raster lines then name the copies.
void KeepTextBesideSource(const std::string& text, const std::string& workText, const std::string& keptText) {
  for (const std::string& suffix : RasterFilesOf(workText))
    WriteFileReplacing(keptText + suffix, ReadWholeFile(workText + suffix));
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t at = text.find("RASTER_DATA"); at != std::string::npos; at = text.find("RASTER_DATA", at + 1)) {
    const std::size_t lineEnd = std::min(text.find_first_of("\r\n", at), text.size());
    const std::size_t path = text.find(workText, at);
    if (path == std::string::npos || path >= lineEnd) continue;
    pieces.push_back(std::string_view(text).substr(from, path - from));
    pieces.push_back(keptText);
    from = path + workText.size();
  }
  pieces.push_back(std::string_view(text).substr(from));
  WriteFileReplacing(keptText, pieces);
}

// Converts the source DSF in a work folder of the run's own (unpacking it there first when
// packed); the source DSF and its folder are only read. Returns the checked text.
// keptText is empty when no copy is to be kept beside the source.
std::string ConvertSourceDSF(Run& run, TileMesh& tile, const std::string& source, const std::string& keptText) {
  run.Log("Converting original DSF " + run.DSFNumber(), true);
  const std::string name = FileNameOf(source);
  const bool packed = !StartsWithDSFMagic(source);
  // Held here until the conversion has succeeded: a failure removes the folder at once.
  auto workFolder = std::make_shared<WorkFolder>(SourceWorkParent(), SourceWorkName(source));
  const WorkFolder& work = *workFolder;

  std::string dsf = source;
  if (packed) {
    // 7-Zip knows an archive by its content, whatever its name: it is read where it lies.
    dsf = work.File(name);
    const int status = RunTool(run, UnpackArchiveCommand(run.paths.SevenZipPath, work.Path(), source));
    if (status != 0 || !FileExists(dsf))
      FailConversion(run, source, "7-Zip could not unpack it (exit status " + std::to_string(status) + ")");
  }
  const std::string textPath = work.File(name + ".txt");
  const int status = RunTool(run, DSFToTextCommand(run.paths.DSFToolPath, dsf, textPath));

  std::string text;
  std::string why;
  if (status != 0)
    why = "DSFTool exit status " + std::to_string(status);
  else if (!ReadFileIfExists(textPath, text))
    why = "DSFTool wrote no text";
  else if (const std::string fault = DSFTextFault(text); !fault.empty())
    why = fault;
  if (!why.empty()) FailConversion(run, source, why);
  std::error_code ec;
  if (packed) std::filesystem::remove(dsf, ec);  // only the text is read from here on
  if (!keptText.empty()) KeepTextBesideSource(text, textPath, keptText);
  tile.ElevationRasterPath = textPath + ".elevation.raw";
  tile.SourceWork = std::move(workFolder);
  return text;
}

}  // namespace

std::string DSFTextPath(const Run& run) { return HostPath(run.tiles.DSFPaths.at(run.DSFIndex)) + ".txt"; }

std::string SourceWorkName(const std::string& sourcePath) { return "quorvane-" + FileNameOf(sourcePath); }

std::string DSFTextFault(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' ')) --end;
  std::size_t start = end;
  while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') --start;
  std::string_view last = text.substr(start, end - start);
  constexpr std::string_view key = "# Result code:";
  if (!last.starts_with(key)) return "the text does not end with its result code";
  last.remove_prefix(key.size());
  while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
  if (last == "0") return {};
  return "DSFTool result code " + std::string(last);
}

void StartTerrainDefCount(TileMesh& tile) {
  tile.TerrainDefCount = 0;
  tile.TerrainDefEndLine = 0;
}

void CountTerrainDef(TileMesh& tile, std::size_t lineIndex) {
  tile.TerrainDefCount += 1;
  tile.TerrainDefEndLine = static_cast<std::int32_t>(lineIndex);
}

void FinishTerrainDefCount(TileMesh& tile) {
  tile.TerrainDefCount += 1;
  tile.TerrainDefEndLine += 1;
}

int PrimitiveTypeOf(std::string_view line) {
  if (ContainsKey(line, "BEGIN_PRIMITIVE 0")) return 0;
  if (ContainsKey(line, "BEGIN_PRIMITIVE 1")) return 1;
  if (ContainsKey(line, "BEGIN_PRIMITIVE 2")) return 2;
  return -1;
}

void ReadSourceDSF(Run& run, TileMesh& tile) {
  const std::string source = HostPath(run.tiles.DSFPaths.at(run.DSFIndex));
  const std::string keptText = DSFTextPath(run);
  tile.SourceWork.reset();
  tile.ElevationRasterPath = keptText + ".elevation.raw";
  tile.ReadKeptText = false;
  RemoveLeftoverWorkFolders(SourceWorkParent(), SourceWorkName(source));

  std::string text;
  const bool found = ReadFileIfExists(keptText, text);
  const bool kept = found && DSFTextFault(text).empty();
  // A text cut short by a killed run or a full disk would lose most of the tile; it is
  // not ours to replace either.
  if (found && !kept) run.Log("Ignoring the incomplete DSF text " + keptText + ": converting the DSF again");
  if (!kept) text = ConvertSourceDSF(run, tile, source, run.flags.DebugOutput && !found ? keptText : std::string());
  run.Log("Reading DSF " + run.DSFNumber(), true);
  tile.Lines = DSFLines(std::move(text));
  if (kept && !run.flags.DebugOutput) {
    ::unlink(keptText.c_str());
    tile.ReadKeptText = true;
  }
}

}  // namespace qvn
