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
// Source DSF path of tile run.DSFIndex on the host, followed by ".7z".
std::string DSFArchivePath(const Run& run);

// First half of FindTrianglesInDSF: makes sure the tile's DSF text lies beside the source
// DSF, reads it into tile.Lines and deletes it unless debug output is on. Raises RunError
// when the DSF cannot be read, a tool cannot start or the conversion fails; a packed
// source DSF always ends under its own name with its own bytes.
void ReadSourceDSF(Run& run, TileMesh& tile);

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
