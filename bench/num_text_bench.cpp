/*
 * Benchmarks number formatting and parsing on typical tile values: appending into a reused string,
 * returning a new string, whole numbers, parsing short words and coordinates, and parsing one long
 * text. Each benchmark steps through its inputs with a masked index.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "params/num_text.h"

namespace {

// Coordinates, elevations and texture coordinates as a tile holds them.
std::vector<double> Coordinates() {
  // A fixed seed, so every run measures the same values.
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> lon(-180, 180), elevation(-50, 4000), st(0, 1);
  std::vector<double> values;
  for (int i = 0; i < 4096; ++i) {
    values.push_back(lon(rng));
    values.push_back(elevation(rng));
    values.push_back(st(rng));
  }
  // The loop makes 12288 values, and cutting to 8192 drops the last 4096.
  values.resize(8192);  // a power of two, so picking the next one costs no division
  return values;
}

std::vector<std::string> CoordinateTexts() {
  // DSF words as the converter writes them, then coordinates as the steps write them.
  std::vector<std::string> texts = {"0", "2", "200", "-32768", "47.123456", "-122.5", "1.000000000"};
  // The seven fixed words come first, and the resize below keeps only the first 8192 texts.
  for (double v : Coordinates()) texts.push_back(qvn::FmtNum(qvn::CoordWidth, qvn::CoordDecimals, v));
  texts.resize(8192);
  return texts;
}

void BM_AppendNumCoordinate(benchmark::State& state) {
  const std::vector<double> values = Coordinates();
  std::string line;
  std::size_t i = 0;
  for (auto _ : state) {
    // Clearing keeps the string's capacity, so after the first pass the append measures formatting
    // without allocation.
    line.clear();
    qvn::AppendNum(line, qvn::CoordWidth, qvn::CoordDecimals, values[i++ & (values.size() - 1)]);
    benchmark::DoNotOptimize(line.data());
  }
}
BENCHMARK(BM_AppendNumCoordinate);

void BM_FmtNumCoordinate(benchmark::State& state) {
  const std::vector<double> values = Coordinates();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qvn::FmtNum(qvn::CoordWidth, qvn::CoordDecimals, values[i++ & (values.size() - 1)]));
  }
}
BENCHMARK(BM_FmtNumCoordinate);

void BM_FmtNumWhole(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    // Whole numbers 0 to 65535 with no decimals and a minimum width of one.
    benchmark::DoNotOptimize(qvn::FmtNum(1, 0, static_cast<double>(i++ & 65535)));
  }
}
BENCHMARK(BM_FmtNumWhole);

void BM_ParseNumCoordinate(benchmark::State& state) {
  const std::vector<std::string> texts = CoordinateTexts();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qvn::ParseNum(texts[i++ & (texts.size() - 1)]));
}
BENCHMARK(BM_ParseNumCoordinate);

void BM_ParseNumLongText(benchmark::State& state) {
  // More digits than a double holds, plus an exponent, to exercise the slow path of parsing.
  const std::string text = "12345.678901234567890123456789e-3";
  for (auto _ : state) benchmark::DoNotOptimize(qvn::ParseNum(text));
}
BENCHMARK(BM_ParseNumLongText);

}  // namespace

BENCHMARK_MAIN();
