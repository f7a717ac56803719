#include "mesh/source_dsf.h"

#include "mesh/mesh_tables.h"
#include "params/run.h"
#include "params/run_error.h"
#include "params/text_file.h"

namespace qvn {

std::string DSFTextPath(const Run& run) { return HostPath(run.tiles.DSFPaths.at(run.DSFIndex)) + ".txt"; }

std::string DSFArchivePath(const Run& run) { return HostPath(run.tiles.DSFPaths.at(run.DSFIndex)) + ".7z"; }

void StartTerrainDefCount(TileMesh& tile) {
  tile.TerrainDefCount = 0;
  tile.TerrainDefEndLine = 0;
}

void CountTerrainDef(TileMesh& tile, std::size_t lineIndex) {
  tile.TerrainDefCount += 1;
  tile.TerrainDefEndLine = static_cast<std::int32_t>(lineIndex);
}

void FinishTerrainDefCount(TileMesh& tile) {
  tile.TerrainDefCount += 1;
  tile.TerrainDefEndLine += 1;
}

int PrimitiveTypeOf(std::string_view line) {
  if (ContainsKey(line, "BEGIN_PRIMITIVE 0")) return 0;
  if (ContainsKey(line, "BEGIN_PRIMITIVE 1")) return 1;
  if (ContainsKey(line, "BEGIN_PRIMITIVE 2")) return 2;
  return -1;
}

void ReadSourceDSF(Run&, TileMesh&) { throw RunError("Reading a source DSF is not built yet"); }

}  // namespace qvn
