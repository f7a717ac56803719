// The whole per-tile pipeline on a generated tile of about a million triangles, next to
// a baseline that only reads the same text into lines and parses each vertex once.
//
// Each measurement runs in a child process of its own, so that its peak memory
// (ru_maxrss) is its own. One repetition measures the baseline and the pipeline at once
// and at twice the triangles, one after the other, so that a change in the machine's load
// touches all four alike; the ratios of each repetition are then summarised as median
// and range, with the median time of every pipeline step.
//
// Targets: pipeline / baseline <= 3, time at 2x / time at 1x <= 2.3, peak memory / text
// size <= 3. Options: --quick (or QVN_BENCH_QUICK=1) for a small tile in a few seconds,
// --repeats N (default 7, quick 3).
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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
constexpr std::size_t MaxSteps = 12;  // reading the text, then the pipeline's steps

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// What a child sends back through its pipe: plain numbers only.
struct Measure {
  double seconds = 0;
  std::array<double, MaxSteps> stepSeconds{};
  std::size_t finalRows = 0;
  double peakBytes = 0;  // filled in by the parent
};

// 64 x 64 images over the middle half degree of the tile.
void SetImageArea(qvn::RunGeometry& geo) {
  geo.NumLonImages = geo.NumLatImages = 64;
  geo.ImgWest = geo.AreaWest = West + 0.25;
  geo.ImgSouth = geo.AreaSouth = South + 0.25;
  geo.ImgLonSize = geo.ImgLatSize = 0.5 / 64;
  geo.ImgEast = geo.AreaEast = West + 0.75;
  geo.ImgNorth = geo.AreaNorth = South + 0.75;
}

// The X-Plane run's steps, for their names without a tile.
std::vector<qvn::PipelineStep> Steps() {
  QuietHost host;
  qvn::RunFlags flags;
  Run run(host, flags);
  run.RunMode = "xplane";
  return qvn::TilePipelineSteps(run);
}

// Reads the text into lines and parses words 2 to 6 of every vertex line once.
Measure Baseline(const std::filesystem::path& file) {
  Measure m;
  const auto start = std::chrono::steady_clock::now();
  qvn::DSFLines lines(qvn::ReadWholeFile(file));
  double sum = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (!line.starts_with("PATCH_VERTEX")) continue;
    for (int w = 2; w <= 6; ++w) sum += qvn::ParseNum(qvn::DSFWord(line, w));
  }
  m.seconds = Seconds(start);
  if (sum == 12345.678) std::puts("");  // keeps the parsing from being optimised away
  return m;
}

// Reads the text into the tile's lines and runs every step of an X-Plane run, timing each.
Measure Pipeline(const std::filesystem::path& file) {
  Measure m;
  const auto start = std::chrono::steady_clock::now();
  QuietHost host;
  qvn::RunFlags flags;
  Run run(host, flags);
  run.params.Version = "11";
  run.RunMode = "xplane";
  run.debugDir = file.parent_path();
  SetImageArea(run.geo);
  qvn::TileMesh tile;
  tile.Lines = qvn::DSFLines(qvn::ReadWholeFile(file));
  m.stepSeconds[0] = Seconds(start);
  std::size_t k = 1;
  for (const qvn::PipelineStep& step : qvn::TilePipelineSteps(run)) {
    const auto stepStart = std::chrono::steady_clock::now();
    step.run(run, tile);
    m.stepSeconds.at(k++) = Seconds(stepStart);
  }
  m.finalRows = tile.FinalGoodTris.size();
  m.seconds = Seconds(start);
  return m;
}

// Runs one measurement in a child process.
Measure InChild(bool pipeline, const std::filesystem::path& file) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const Measure m = pipeline ? Pipeline(file) : Baseline(file);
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

struct Spread {
  double median, min, max;
};

Spread Summary(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

struct Size {
  std::size_t triangles;
  std::filesystem::path file;
  double textBytes;
  std::vector<Measure> baseline, pipeline;
};

Size Generate(std::size_t triangles, const std::filesystem::path& folder) {
  Size s{triangles, folder / ("tile" + std::to_string(triangles) + ".txt"), 0, {}, {}};
  qvn::WriteFile(s.file, qvn::bench::GenerateTileText(West, South, triangles));
  s.textBytes = static_cast<double>(std::filesystem::file_size(s.file));
  return s;
}

template <typename F>
Spread Of(const std::vector<Measure>& measures, F value) {
  std::vector<double> values;
  for (const Measure& m : measures) values.push_back(value(m));
  return Summary(values);
}

void PrintSize(const Size& s) {
  const Spread b = Of(s.baseline, [](const Measure& m) { return m.seconds; });
  const Spread p = Of(s.pipeline, [](const Measure& m) { return m.seconds; });
  const Spread peak = Of(s.pipeline, [](const Measure& m) { return m.peakBytes; });
  std::printf(
      "%9zu triangles, text %7.1f MB: baseline %6.3f s [%.3f, %.3f], pipeline %6.3f s [%.3f, %.3f], "
      "peak %6.1f MB, %zu final rows\n",
      s.triangles, s.textBytes / 1e6, b.median, b.min, b.max, p.median, p.min, p.max, peak.median / 1e6,
      s.pipeline.front().finalRows);
}

void PrintRatio(const char* name, const Spread& s, double target) {
  std::printf("%-26s %5.2f  [%.2f, %.2f]  target <= %.1f%s\n", name, s.median, s.min, s.max, target,
              s.median <= target ? "" : "  MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = std::getenv("QVN_BENCH_QUICK") != nullptr;
  int repeats = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else if (std::strcmp(argv[i], "--repeats") == 0 && i + 1 < argc) {
      const char* text = argv[++i];
      if (std::from_chars(text, text + std::strlen(text), repeats).ec != std::errc() || repeats < 1) {
        std::fprintf(stderr, "--repeats needs a whole number of at least 1\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "usage: pipeline_bench [--quick] [--repeats N]\n");
      return 2;
    }
  }
  if (repeats == 0) repeats = quick ? 3 : 7;
  const std::size_t triangles = quick ? 60000 : 1000000;

  std::string pattern = (std::filesystem::temp_directory_path() / "qvn-bench-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  Size once = Generate(triangles, folder);
  Size twice = Generate(2 * triangles, folder);
  std::vector<double> ratio, growth, memory;
  for (int k = 0; k < repeats; ++k) {
    for (Size* s : {&once, &twice}) {
      s->baseline.push_back(InChild(false, s->file));
      s->pipeline.push_back(InChild(true, s->file));
    }
    ratio.push_back(once.pipeline.back().seconds / once.baseline.back().seconds);
    growth.push_back(twice.pipeline.back().seconds / once.pipeline.back().seconds);
    memory.push_back(once.pipeline.back().peakBytes / once.textBytes);
  }
  std::filesystem::remove_all(folder);

  std::printf("%d repetitions; median [min, max]\n", repeats);
  PrintSize(once);
  PrintSize(twice);
  std::printf("\n%-26s %9s %9s %9s\n", "step (median seconds)", "1x", "2x", "2x / 1x");
  std::vector<const char*> names = {"read text"};
  for (const qvn::PipelineStep& step : Steps()) names.push_back(step.name);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const double t1 = Of(once.pipeline, [i](const Measure& m) { return m.stepSeconds.at(i); }).median;
    const double t2 = Of(twice.pipeline, [i](const Measure& m) { return m.stepSeconds.at(i); }).median;
    std::printf("%-26s %9.3f %9.3f %9.2f\n", names[i], t1, t2, t2 / t1);
  }
  std::printf("\n");
  PrintRatio("pipeline / baseline", Summary(ratio), 3);
  PrintRatio("time at 2x / time at 1x", Summary(growth), 2.3);
  PrintRatio("peak memory / text size", Summary(memory), 3);
  return 0;
}
