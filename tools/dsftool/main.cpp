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
//
// Test hooks, read from the environment:
//   QVN_DSFTOOL_LOG=<file>          appends one line per call: the arguments, tab-separated.
//   QVN_DSFTOOL_FAIL=<text>         a call with an argument containing <text> writes
//                                   nothing and exits 3 (after logging it).
//   QVN_DSFTOOL_CAPTURE_DIR=<dir>   copies the text of every -text2dsf call to
//                                   <dir>/<n>_<text file name>, n counting 1, 2, ... per folder.
//   QVN_DSFTOOL_RESULT_CODE=<n>     -dsf2text writes only the header and "# Result code: <n>"
//                                   (when n is not 0), as the real converter does on failure.
#include <fcntl.h>
#include <unistd.h>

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

int DSFToText(const std::string& in, const std::string& out) {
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
  small("# Result code: " + std::to_string(code) + "\n");
  dsftool::WriteOutput(out, pieces);
  return 0;
}

int TextToDSF(const std::string& in, const std::string& out) {
  const std::string text = dsftool::ReadInput(in);
  if (const char* dir = std::getenv("QVN_DSFTOOL_CAPTURE_DIR"); dir != nullptr && *dir != '\0')
    Capture(dir, in == "-" ? "stdin.txt" : in, text);
  try {
    const dsftool::DSFContent content = dsftool::ParseDSFText(text, in);
    const std::string dsf = dsftool::EncodeDSF(content);
    dsftool::WriteOutput(out, {dsf});
  } catch (const ToolError& e) {
    std::fprintf(stderr, "DSFTool: %s: %s\n", in.c_str(), e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* log = std::getenv("QVN_DSFTOOL_LOG"); log != nullptr && *log != '\0') AppendLog(log, argc, argv);
  if (const char* fail = std::getenv("QVN_DSFTOOL_FAIL"); fail != nullptr && *fail != '\0')
    for (int i = 1; i < argc; ++i)
      if (std::strstr(argv[i], fail) != nullptr) return 3;

  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: DSFTool -dsf2text IN.dsf OUT.txt | -text2dsf IN.txt OUT.dsf\n");
    return 1;
  }
  std::string command = args[0];
  if (command.rfind("--", 0) == 0) command.erase(0, 1);
  try {
    if (command == "-dsf2text") return DSFToText(args[1], args[2]);
    if (command == "-text2dsf") return TextToDSF(args[1], args[2]);
  } catch (const ToolError& e) {
    std::fprintf(stderr, "DSFTool: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "DSFTool: unknown command %s\n", args[0].c_str());
  return 1;
}
