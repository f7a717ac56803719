#pragma once
// The tile's source DSF as text: conversion with DSFTool (after unpacking a packed DSF
// with 7-Zip), reading into the tile's DSFLines, and the line forms read from it.
#include <cstddef>
#include <string>
#include <string_view>

#include "mesh/dsf_words.h"

namespace qvn {

struct Run;
struct TileMesh;

// Source DSF path of tile run.DSFIndex on the host, followed by ".txt".
std::string DSFTextPath(const Run& run);

// First half of FindTrianglesInDSF: reads the tile's DSF text into tile.Lines. A complete
// text beside the source DSF is read (and deleted unless debug output is on); otherwise
// the DSF is converted in a work folder of the run's own, which tile.SourceWork keeps for
// the tile (its rasters are read later), and in debug output a copy of the text is kept
// beside the source. The source DSF and its folder are never changed otherwise. Raises
// RunError when the DSF cannot be read, a tool cannot start or the conversion fails.
void ReadSourceDSF(Run& run, TileMesh& tile);

// Empty when a converter's text is complete: its last line is "# Result code: 0";
// otherwise what is wrong with it.
std::string DSFTextFault(std::string_view text);
// The name from which the work folders for converting sourcePath are named.
std::string SourceWorkName(const std::string& sourcePath);

// Counting the terrain definition lines during the walk over tile.Lines.
// At the start of the walk: TerrainDefCount and TerrainDefEndLine are 0.
void StartTerrainDefCount(TileMesh& tile);
// True when line is a terrain definition line (it holds "TERRAIN_DEF", any letter case).
inline bool IsTerrainDefLine(std::string_view line) { return ContainsKey(line, "TERRAIN_DEF"); }
// At a terrain definition line visited by the walk: one more, and it is the last so far.
void CountTerrainDef(TileMesh& tile, std::size_t lineIndex);
// When the walk has ended: both numbers increase by 1.
void FinishTerrainDefCount(TileMesh& tile);

// Line forms of a patch header and a primitive header.
// Word 2 of a patch header: the patch's terrain index, compared as text ("0" is water).
inline std::string_view PatchTerrainIndex(std::string_view patchHeader) { return DSFWord(patchHeader, 2); }
// Word 5 of a patch header: the patch flags, compared as text ("2" is an overlay).
inline std::string_view PatchFlagsWord(std::string_view patchHeader) { return DSFWord(patchHeader, 5); }
// 0 list, 1 strip, 2 fan for a primitive header line; -1 for any other line.
int PrimitiveTypeOf(std::string_view line);

}  // namespace qvn
