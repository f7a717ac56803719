/*
 * Times ClipTriangleByRect on small random triangles against one fixed rectangle, once with
 * insidePart set (argument 1) and once cleared (argument 0). Region codes are computed inside the
 * timed loop, so their cost is part of each measurement.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "mesh/region_codes.h"
#include "mesh/triangle_clipping.h"

namespace {

struct Triangle {
  qvn::ClipVertex v[3];
};

// Small triangles scattered over a 4-by-4 image grid of one degree, as a tile's mesh.
std::vector<Triangle> MakeTriangles() {
  // A fixed seed gives every run the same 4096 triangles, so timings from different runs can be
  // compared.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> at(-0.1, 1.1), step(-0.02, 0.02);
  std::vector<Triangle> triangles(4096);
  for (Triangle& t : triangles) {
    const double x = at(rng), y = at(rng);
    t.v[0] = {x, y, 100, 0.1, 0.2};
    t.v[1] = {x + step(rng), y + step(rng), 120, 0.1, 0.2};
    t.v[2] = {x + step(rng), y + step(rng), -32768, 0.1, 0.2};
  }
  return triangles;
}

void BM_ClipTriangleByImage(benchmark::State& state) {
  const std::vector<Triangle> triangles = MakeTriangles();
  const bool insidePart = state.range(0) != 0;
  std::size_t i = 0;
  for (auto _ : state) {
    // Cycles through the triangles, wrapping with the modulo when there are more iterations than
    // triangles.
    const Triangle& t = triangles[i++ % triangles.size()];
    const double west = 0.25, east = 0.5, south = 0.25, north = 0.5;
    int codes[3];
    for (int k = 0; k < 3; ++k) {
      codes[k] = qvn::RegionCode(t.v[k].lon, t.v[k].lat, west, east, south, north);
    }
    // DoNotOptimize keeps the result alive so the clip cannot be removed as unused work.
    benchmark::DoNotOptimize(qvn::ClipTriangleByRect(codes[0], codes[1], codes[2], t.v[0], t.v[1],
                                                     t.v[2], west, east, south, north, insidePart,
                                                     true));
  }
}
BENCHMARK(BM_ClipTriangleByImage)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
