/*
 * Benchmarks mesh-text conversion from a computed number and from a word. The words are either
 * coordinates formatted the way the steps write them or a fixed mixed set of source words. Each
 * iteration takes the next input, so no single value is measured repeatedly.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "mesh/mesh_text.h"
#include "params/num_text.h"

namespace {

std::vector<double> Coordinates() {
  // A fixed seed gives every run the same 8192 values.
  std::mt19937_64 rng(2);
  std::uniform_real_distribution<double> lon(-180, 180), elevation(-50, 4000);
  std::vector<double> values;
  for (int i = 0; i < 4096; ++i) {
    values.push_back(lon(rng));
    values.push_back(elevation(rng));
  }
  return values;
}

void BM_MeshTextComputed(benchmark::State& state) {
  const std::vector<double> values = Coordinates();
  std::size_t i = 0;
  // Masking with size − 1 wraps the index only because there are 8192 values, a power of two.
  for (auto _ : state) benchmark::DoNotOptimize(qvn::MeshText::Computed(values[i++ & (values.size() - 1)]));
}
BENCHMARK(BM_MeshTextComputed);

void BM_MeshTextCanonicalWord(benchmark::State& state) {
  std::vector<std::string> words;
  for (double v : Coordinates()) words.push_back(qvn::FmtNum(qvn::CoordWidth, qvn::CoordDecimals, v));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qvn::MeshText::Word(words[i++ & (words.size() - 1)]));
}
BENCHMARK(BM_MeshTextCanonicalWord);

void BM_MeshTextSourceWord(benchmark::State& state) {
  // Eight words, a power of two, so the same mask works; they include a non-numeric word and a
  // negative zero.
  const std::vector<std::string> words = {"0", "2", "200", "-32768", "47.123456", "-122.5", "Image", "-0.000000000"};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qvn::MeshText::Word(words[i++ & (words.size() - 1)]));
}
BENCHMARK(BM_MeshTextSourceWord);

}  // namespace

BENCHMARK_MAIN();
