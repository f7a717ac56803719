#include <benchmark/benchmark.h>

#include "params/num_text.h"

static void BM_FmtNum(benchmark::State& state) {
  double v = -88.4239855;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qvn::FmtNum(10, 9, v));
    v += 1e-7;
  }
}
BENCHMARK(BM_FmtNum);

BENCHMARK_MAIN();
