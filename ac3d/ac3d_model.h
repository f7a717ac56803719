#pragma once
// A tile's finished mesh as an AC3D model ("AC3Db"): one textured object per image and,
// in debug-output mode, one object per intermediate mesh table.
#include <filesystem>

namespace qvn {

struct Run;
struct TileMesh;

// Writes the model of tile into path, replacing any file of that name only once the whole
// model is written; raises RunError when the file cannot be created or written.
void WriteAC3DModel(const Run& run, const TileMesh& tile, const std::filesystem::path& path);

}  // namespace qvn
