#include "mesh/source_dsf.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "mesh/mesh_tables.h"
#include "params/run.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "process/tool_commands.h"
#include "process/tool_process.h"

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

// The code of the text's last line when it is "# Result code: N"; -1 when N is no number.
bool FindResultCode(std::string_view text, int& code) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' ')) --end;
  std::size_t start = end;
  while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') --start;
  std::string_view last = text.substr(start, end - start);
  constexpr std::string_view key = "# Result code:";
  if (last.substr(0, key.size()) != key) return false;
  last.remove_prefix(key.size());
  while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
  const auto r = std::from_chars(last.data(), last.data() + last.size(), code);
  if (r.ec != std::errc() || r.ptr != last.data() + last.size()) code = -1;
  return true;
}

// Keeps a packed source DSF safe while its unpacked copy is converted: the archive moves
// to the ".7z" name only when that name is free, and gets its own name back however
// the step ends.
class PackedSourceGuard {
 public:
  PackedSourceGuard(std::string source, std::string archive)
      : source_(std::move(source)), archive_(std::move(archive)) {}
  ~PackedSourceGuard() { Restore(); }
  PackedSourceGuard(const PackedSourceGuard&) = delete;
  PackedSourceGuard& operator=(const PackedSourceGuard&) = delete;

  // Returns 0 when the archive now waits under the ".7z" name, else the error number.
  int Park() {
    const int err = RenameWithoutReplacing(source_, archive_);
    parked_ = err == 0;
    return err;
  }
  // Deletes the unpacked copy and renames the archive back; returns 0 or the error number.
  int Restore() noexcept {
    if (!parked_) return 0;
    ::unlink(source_.c_str());
    if (::rename(archive_.c_str(), source_.c_str()) != 0) return errno;
    parked_ = false;
    return 0;
  }

 private:
  std::string source_;
  std::string archive_;
  bool parked_ = false;
};

[[noreturn]] void FailConversion(Run& run, const std::string& source, const std::string& why) {
  run.Log("  An error occurred while converting original DSF " + source, true);
  throw RunError("Converting " + source + " failed: " + why);
}

// Converts the source DSF (unpacking it first when packed) and returns the checked text.
std::string ConvertSourceDSF(Run& run, const std::string& source, const std::string& textPath) {
  run.Log("Converting original DSF " + run.DSFNumber(), true);
  if (run.toolProcess == nullptr) throw RunError("No process object for the run's tools");
  ToolProcess& tool = *run.toolProcess;
  const std::string archive = source + ".7z";
  const bool packed = !StartsWithDSFMagic(source);

  PackedSourceGuard guard(source, archive);
  // When the ".7z" name is taken, nothing is unpacked and DSFTool gets the archive itself
  // (it reads packed DSFs since version 2.2); the file at the ".7z" name is never touched.
  if (packed && guard.Park() == 0) {
    tool.SetCommandLine(UnpackArchiveCommand(run.paths.SevenZipPath, FolderOfPath(source), archive));
    tool.Execute();
    const int status = tool.ExitStatus();
    if (status != 0 || !FileExists(source)) {
      guard.Restore();
      FailConversion(run, source, "7-Zip could not unpack it (exit status " + std::to_string(status) + ")");
    }
  }
  tool.SetCommandLine(DSFToTextCommand(run.paths.DSFToolPath, source, textPath));
  tool.Execute();
  const int status = tool.ExitStatus();
  if (const int err = guard.Restore(); err != 0)
    FailConversion(run, source, "cannot rename " + archive + " back: " + std::strerror(err));

  std::string text;
  std::string why;
  int code = 0;
  if (status != 0)
    why = "DSFTool exit status " + std::to_string(status);
  else if (!ReadFileIfExists(textPath, text))
    why = "DSFTool wrote no text";
  else if (FindResultCode(text, code) && code != 0)
    why = "DSFTool result code " + std::to_string(code);
  if (!why.empty()) {
    // A failed text left beside the DSF would be read by the next run as if it were good.
    ::unlink(textPath.c_str());
    FailConversion(run, source, why);
  }
  return text;
}

}  // namespace

std::string DSFTextPath(const Run& run) { return HostPath(run.tiles.DSFPaths.at(run.DSFIndex)) + ".txt"; }

std::string DSFArchivePath(const Run& run) { return HostPath(run.tiles.DSFPaths.at(run.DSFIndex)) + ".7z"; }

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
  const std::string textPath = source + ".txt";
  std::string text;
  const bool converted = !FileExists(textPath);
  if (converted) text = ConvertSourceDSF(run, source, textPath);
  run.Log("Reading DSF " + run.DSFNumber(), true);
  if (!converted && !ReadFileIfExists(textPath, text)) throw RunError("Cannot open " + textPath + ": it does not exist");
  tile.Lines = DSFLines(std::move(text));
  if (!run.flags.DebugOutput) ::unlink(textPath.c_str());
}

}  // namespace qvn
