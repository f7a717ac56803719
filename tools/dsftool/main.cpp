// DSFTool stand-in: converts between DSF text and a DSF container of its own, with the
// command line and text forms of X-Plane's DSF converter and stricter checks of the text.
//
//   DSFTool -dsf2text IN.dsf OUT.txt     (also --dsf2text; "-" is standard input/output)
//   DSFTool -text2dsf IN.txt OUT.dsf     (also --text2dsf)
//
// Every DSF it writes ends, like a real DSF, with the 16-byte MD5 digest of all the bytes
// before it. -dsf2text always exits 0, like the real converter; the last line of the text,
// "# Result code: N", tells whether it could read the DSF (1: cannot open, 3: cannot read,
// 4: truncated, 5: no "XPLNEDSF" at the start, 6: other version, 14: digest does not match).
// A raster the DSF carries is written beside the text as OUT.txt.<raster name>.raw.
// -text2dsf exits 1 with a message on standard error when the text is faulty.
// Output goes through a temporary name, renamed when whole. It installs no signal handlers.
//
// Test hooks, read from the environment:
//   QVN_DSFTOOL_PIDFILE=<file>      every call first puts its process id and "\n" in <file>
//                                   (written aside and renamed over it, so never seen half).
//   QVN_DSFTOOL_LOG=<file>          appends one line per call: the arguments, tab-separated.
//   QVN_DSFTOOL_FAIL=<text>         a call with an argument containing <text> writes
//                                   nothing and exits 3 (after logging it).
//   QVN_DSFTOOL_FAULT=<kind>:<text> a call with an argument containing <text> fails the way
//                                   the real converter can, by kind:
//                                     hang      writes nothing more and sleeps until killed;
//                                     crash     writes the first half of its output (the DSF or
//                                               the text) straight under the output name, then
//                                               dies by SIGABRT;
//                                     half      the same, then exits 0 (as on a full disk);
//                                     empty     writes nothing and exits 0;
//                                     noresult  -dsf2text writes its text without the closing
//                                               "# Result code: N" line and exits 0
//                                               (-text2dsf works normally).
//                                   An unknown kind exits 2.
//   QVN_DSFTOOL_CAPTURE_DIR=<dir>   copies the text of every -text2dsf call to
//                                   <dir>/<n>_<text file name>, n counting 1, 2, ... per folder.
//   QVN_DSFTOOL_RESULT_CODE=<n>     -dsf2text writes only the header and "# Result code: <n>"
//                                   (when n is not 0), as the real converter does on failure.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dsftool.h"

namespace {

using dsftool::ToolError;

void AppendLog(const char* logPath, int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += '\t';
    line += argv[i];
  }
  line += '\n';
  const int fd = ::open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // One write per line keeps lines whole when calls overlap.
  const ssize_t written = ::write(fd, line.data(), line.size());
  (void)written;
  ::close(fd);
}

// The kinds of QVN_DSFTOOL_FAULT.
enum class Fault { kNone, kHang, kCrash, kHalf, kEmpty, kNoResult };

void WritePidFile(const char* path) {
  const std::string line = std::to_string(::getpid()) + "\n";
  const std::string tmp = std::string(path) + "." + std::to_string(::getpid()) + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const bool whole = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  if (::close(fd) == 0 && whole && std::rename(tmp.c_str(), path) == 0) return;
  ::unlink(tmp.c_str());
}

// The fault a call does: the kind before the first ":" of the setting, when an argument
// contains the text after it. Returns false for an unknown kind.
bool ChosenFault(const char* setting, int argc, char** argv, Fault& fault) {
  fault = Fault::kNone;
  if (setting == nullptr || *setting == '\0') return true;
  const std::string_view value(setting);
  const std::size_t colon = value.find(':');
  const std::string_view kind = value.substr(0, colon);
  const std::string text(colon == std::string_view::npos ? std::string_view() : value.substr(colon + 1));
  Fault chosen;
  if (kind == "hang") chosen = Fault::kHang;
  else if (kind == "crash") chosen = Fault::kCrash;
  else if (kind == "half") chosen = Fault::kHalf;
  else if (kind == "empty") chosen = Fault::kEmpty;
  else if (kind == "noresult") chosen = Fault::kNoResult;
  else return false;
  for (int i = 1; i < argc; ++i)
    if (!text.empty() && std::strstr(argv[i], text.c_str()) != nullptr) fault = chosen;
  return true;
}

[[noreturn]] void Crash() {
  // No core file: the crash is the test's intent.
  const struct rlimit none {};
  ::setrlimit(RLIMIT_CORE, &none);
  // abort, not a segmentation fault: an address sanitizer turns SIGSEGV into exit 1.
  std::abort();
}

// Writes the call's output: normally, or cut to its first half for the faults that leave
// a partial file under the output name.
void Emit(const std::string& out, std::vector<std::string_view> pieces, Fault fault) {
  if (fault != Fault::kCrash && fault != Fault::kHalf) {
    dsftool::WriteOutput(out, pieces);
    return;
  }
  std::size_t left = 0;
  for (std::string_view piece : pieces) left += piece.size();
  left /= 2;
  for (std::string_view& piece : pieces) {
    piece = piece.substr(0, std::min(piece.size(), left));
    left -= piece.size();
  }
  dsftool::WriteInPlace(out, pieces);
  if (fault == Fault::kCrash) Crash();
}

void Capture(const std::string& dir, const std::string& textPath, const std::string& text) {
  const std::string base = std::filesystem::path(textPath).filename().string();
  for (int n = 1; n < 100000; ++n) {
    const std::string name = dir + "/" + std::to_string(n) + "_" + base;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
      if (w <= 0) break;
      done += static_cast<std::size_t>(w);
    }
    ::close(fd);
    return;
  }
}

std::string Header(const std::string& inPath) {
  return "I\n800 written by DSFTool 2.4.0-b1\nDSF2TEXT\n\n# file: " + inPath + "\n\n";
}

int DSFToText(const std::string& in, const std::string& out, Fault fault) {
  int code = 0;
  std::string bytes;
  dsftool::DSFView content;
  if (const char* forced = std::getenv("QVN_DSFTOOL_RESULT_CODE"); forced != nullptr && *forced != '\0') {
    code = std::atoi(forced);
  }
  if (code == 0) {
    try {
      bytes = dsftool::ReadInput(in);
      code = dsftool::DecodeDSF(bytes, content);
    } catch (const ToolError& e) {
      code = std::string_view(e.what()).starts_with("cannot open") ? 1 : 3;
    }
  }
  std::deque<std::string> store;
  std::vector<std::string_view> pieces;
  auto small = [&](std::string text) { pieces.push_back(store.emplace_back(std::move(text))); };
  small(Header(in));
  if (code == 0) {
    int pools = 0;
    for (auto p = content.body.find("BEGIN_PATCH"); p != std::string_view::npos; p = content.body.find("BEGIN_PATCH", p + 1))
      ++pools;
    small("# pool 0: " + std::to_string(pools) + " patches\n# ter_pools found: 1\n");
    pieces.push_back(content.head);
    for (const auto& r : content.rasters) {
      const std::string rawPath = out + "." + std::string(r.name) + ".raw";
      if (out != "-") dsftool::WriteOutput(rawPath, {r.data});
      small("RASTER_DATA " + std::string(r.header) + " " + rawPath + "\n");
    }
    pieces.push_back(content.body);
  }
  if (fault != Fault::kNoResult) small("# Result code: " + std::to_string(code) + "\n");
  Emit(out, std::move(pieces), fault);
  return 0;
}

int TextToDSF(const std::string& in, const std::string& out, Fault fault) {
  const std::string text = dsftool::ReadInput(in);
  if (const char* dir = std::getenv("QVN_DSFTOOL_CAPTURE_DIR"); dir != nullptr && *dir != '\0')
    Capture(dir, in == "-" ? "stdin.txt" : in, text);
  try {
    const dsftool::DSFContent content = dsftool::ParseDSFText(text, in);
    const std::string dsf = dsftool::EncodeDSF(content);
    Emit(out, {dsf}, fault);
  } catch (const ToolError& e) {
    std::fprintf(stderr, "DSFTool: %s: %s\n", in.c_str(), e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* pidFile = std::getenv("QVN_DSFTOOL_PIDFILE"); pidFile != nullptr && *pidFile != '\0')
    WritePidFile(pidFile);
  if (const char* log = std::getenv("QVN_DSFTOOL_LOG"); log != nullptr && *log != '\0') AppendLog(log, argc, argv);
  if (const char* fail = std::getenv("QVN_DSFTOOL_FAIL"); fail != nullptr && *fail != '\0')
    for (int i = 1; i < argc; ++i)
      if (std::strstr(argv[i], fail) != nullptr) return 3;
  Fault fault;
  if (!ChosenFault(std::getenv("QVN_DSFTOOL_FAULT"), argc, argv, fault)) {
    std::fprintf(stderr, "DSFTool: unknown fault kind in QVN_DSFTOOL_FAULT\n");
    return 2;
  }
  if (fault == Fault::kHang)
    for (;;) ::pause();
  if (fault == Fault::kEmpty) return 0;

  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: DSFTool -dsf2text IN.dsf OUT.txt | -text2dsf IN.txt OUT.dsf\n");
    return 1;
  }
  std::string command = args[0];
  if (command.rfind("--", 0) == 0) command.erase(0, 1);
  try {
    if (command == "-dsf2text") return DSFToText(args[1], args[2], fault);
    if (command == "-text2dsf") return TextToDSF(args[1], args[2], fault == Fault::kNoResult ? Fault::kNone : fault);
  } catch (const ToolError& e) {
    std::fprintf(stderr, "DSFTool: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "DSFTool: unknown command %s\n", args[0].c_str());
  return 1;
}
