// The whole per-tile pipeline on a generated tile of about a million triangles, next to
// a baseline that only reads the same text into lines and parses each vertex once.
//
// Each measurement runs in a child process of its own, so that its peak memory
// (ru_maxrss) is its own. Prints the ratio pipeline / baseline, the time at twice the
// triangles over the time at once, and the pipeline's peak memory over the text's size.
// QVN_BENCH_QUICK=1 (or --quick) runs a small tile in a few seconds.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "mesh/dsf_lines.h"
#include "mesh/dsf_words.h"
#include "mesh/mesh_tables.h"
#include "mesh/pipeline.h"
#include "params/num_text.h"
#include "params/run.h"
#include "params/text_file.h"
#include "support/tile_generator.h"

namespace {

using qvn::Run;

class QuietHost : public qvn::RunHost {
 public:
  long calls = 0;
  void LogLine(const std::string&, bool) override { ++calls; }
  void SetProgress(int, int, int) override { ++calls; }
  void StepProgress() override { ++calls; }
  bool RunValidation(qvn::JobParameters&, qvn::ToolPaths&) override { return true; }
  void LoadBatchJob(const std::string&) override {}
};

constexpr int West = -90, South = 33;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reads the text into lines and parses words 2 to 6 of every vertex line once.
double Baseline(const std::filesystem::path& file) {
  const auto start = std::chrono::steady_clock::now();
  qvn::DSFLines lines(qvn::ReadWholeFile(file));
  double sum = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (!line.starts_with("PATCH_VERTEX")) continue;
    for (int w = 2; w <= 6; ++w) sum += qvn::ParseNum(qvn::DSFWord(line, w));
  }
  const double t = Seconds(start);
  if (sum == 12345.678) std::puts("");  // keeps the parsing from being optimised away
  return t;
}

// Reads the text into the tile's lines and runs every step of an X-Plane run.
double Pipeline(const std::filesystem::path& file, std::size_t& finalRows) {
  const auto start = std::chrono::steady_clock::now();
  QuietHost host;
  qvn::RunFlags flags;
  Run run(host, flags);
  run.params.Version = "11";
  run.RunMode = "xplane";
  run.debugDir = file.parent_path();
  qvn::RunGeometry& geo = run.geo;
  geo.NumLonImages = geo.NumLatImages = 64;
  geo.ImgWest = geo.AreaWest = West + 0.25;
  geo.ImgSouth = geo.AreaSouth = South + 0.25;
  geo.ImgLonSize = geo.ImgLatSize = 0.5 / 64;
  geo.ImgEast = geo.AreaEast = West + 0.75;
  geo.ImgNorth = geo.AreaNorth = South + 0.75;
  qvn::TileMesh tile;
  tile.Lines = qvn::DSFLines(qvn::ReadWholeFile(file));
  qvn::RunTilePipeline(run, tile);
  finalRows = tile.FinalGoodTris.size();
  return Seconds(start);
}

struct Measure {
  double seconds = 0;
  double peakBytes = 0;
  std::size_t finalRows = 0;
};

// Runs one measurement in a child process.
Measure InChild(bool pipeline, const std::filesystem::path& file) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Measure m;
    m.seconds = pipeline ? Pipeline(file, m.finalRows) : Baseline(file);
    if (write(fds[1], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  Measure m;
  const ssize_t got = read(fds[0], &m, sizeof m);
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (got != static_cast<ssize_t>(sizeof m) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "measurement failed\n");
    std::exit(1);
  }
  m.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024;
  return m;
}

struct SizeResult {
  double textBytes;
  Measure baseline;
  Measure pipeline;
};

SizeResult MeasureSize(std::size_t triangles, const std::filesystem::path& folder, int repeats) {
  const std::filesystem::path file = folder / ("tile" + std::to_string(triangles) + ".txt");
  {
    const std::string text = qvn::bench::GenerateTileText(West, South, triangles);
    qvn::WriteFile(file, text);
  }
  SizeResult r{static_cast<double>(std::filesystem::file_size(file)), {}, {}};
  for (int k = 0; k < repeats; ++k) {
    const Measure b = InChild(false, file);
    const Measure p = InChild(true, file);
    if (k == 0 || b.seconds < r.baseline.seconds) r.baseline = b;
    if (k == 0 || p.seconds < r.pipeline.seconds) r.pipeline = p;
  }
  std::filesystem::remove(file);
  std::printf("%9zu triangles, text %7.1f MB: baseline %6.3f s (peak %6.1f MB), pipeline %6.3f s (peak %6.1f MB, %zu final rows)\n",
              triangles, r.textBytes / 1e6, r.baseline.seconds, r.baseline.peakBytes / 1e6, r.pipeline.seconds,
              r.pipeline.peakBytes / 1e6, r.pipeline.finalRows);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = std::getenv("QVN_BENCH_QUICK") != nullptr;
  for (int i = 1; i < argc; ++i) quick = quick || std::strcmp(argv[i], "--quick") == 0;
  const std::size_t triangles = quick ? 60000 : 1000000;
  const int repeats = quick ? 1 : 2;

  std::string pattern = (std::filesystem::temp_directory_path() / "qvn-bench-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  const SizeResult once = MeasureSize(triangles, folder, repeats);
  const SizeResult twice = MeasureSize(2 * triangles, folder, repeats);
  std::filesystem::remove_all(folder);

  const double ratio = once.pipeline.seconds / once.baseline.seconds;
  const double growth = twice.pipeline.seconds / once.pipeline.seconds;
  const double memory = once.pipeline.peakBytes / once.textBytes;
  std::printf("pipeline / baseline:      %.2f (target <= 3)\n", ratio);
  std::printf("time at 2x / time at 1x:  %.2f (target <= 2.3)\n", growth);
  std::printf("peak memory / text size:  %.2f (target <= 3), at 2x %.2f\n", memory,
              twice.pipeline.peakBytes / twice.textBytes);
  return 0;
}
