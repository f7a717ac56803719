#pragma once
// Step 7 of a tile's pipeline: texture coordinates of every vertex and, in X-Plane runs,
// normals of the vertices the cuts created.
#include <cstddef>

#include "mesh/mesh_tables.h"

namespace qvn {

struct Run;

// Sets S and T of every vertex row of tile.FinalGoodTris and, when run.RunMode is
// "xplane" or "batch", computes the normal of every position still without one.
void SetSTCoordinatesAndNormals(Run& run, TileMesh& tile);

// Whether the run computes vertex normals.
bool RunComputesNormals(const Run& run);

// One vertex's normal: its east (X) and south (Z) components.
struct VertexNormal {
  double x = 0;
  double z = 0;
};

// The unit normal of the triangle v0, v1, v2 (each Lon, Lat, Elevation), the vertices
// placed in a metric frame around the vertex (x0, y0) whose normal is being computed.
// The vertex's own latitude scales the east offsets, so the frame is not sheared by the
// tile's longitude.
void FaceNormal(const double v[3][3], double x0, double y0, double out[3]);

}  // namespace qvn
