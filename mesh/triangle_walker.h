#pragma once
// The walk over a tile's DSF text that cuts terrain primitives into triangles.
//
// Both the triangle finder and the new-mesh writer's patch filter must meet the same
// triangles under the same line numbers, so both cut primitives with WalkPrimitive.
// A triangle is reported as its three vertex lines (a, b, c) in walk order together
// with its IndexLine: the first vertex line for a list, the first line of the strip
// pair the triangle belongs to, or the centre line of a fan.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mesh/dsf_lines.h"
#include "mesh/dsf_words.h"
#include "mesh/source_dsf.h"

namespace qvn {

enum class PrimitiveType { None = -1, List = 0, Strip = 1, Fan = 2 };

// The primitive a line opens ("BEGIN_PRIMITIVE 0", "1" or "2", letter case ignored), or None.
inline PrimitiveType LinePrimitiveType(std::string_view line) {
  return static_cast<PrimitiveType>(PrimitiveTypeOf(line));
}

// True when line i ends the primitive; a line at or past the end of the text counts as one.
inline bool EndsPrimitive(const DSFLines& lines, std::size_t i) {
  return i >= lines.size() || ContainsKey(lines[i], "END_PRIMITIVE");
}

// True when line i ends a patch; a line at or past the end of the text counts as one.
inline bool EndsPatch(const DSFLines& lines, std::size_t i) {
  return i >= lines.size() || ContainsKey(lines[i], "END_PATCH");
}

// Walks the primitive whose first vertex line is `first` and calls
// onTriangle(a, b, c, indexLine) for each of its triangles in order. Returns the vertex
// cursor where the walk over the text goes on: the END_PRIMITIVE line for lists and
// fans, the line of vertex n-2 (n even) or n-1 (n odd) for a strip of n vertices.
//
// A triangle one of whose vertex lines is the end line or lies past the text is never
// formed: a primitive of fewer than three vertex lines gives no triangle, and a
// truncated one ends where its lines end.
template <class OnTriangle>
std::size_t WalkPrimitive(const DSFLines& lines, PrimitiveType type, std::size_t first,
                          OnTriangle&& onTriangle) {
  const std::size_t n = lines.size();
  const auto clamp = [n](std::size_t i) { return i < n ? i : n; };
  // A strip asks about each line up to three times: the answers for the last four lines
  // are kept.
  std::array<std::size_t, 4> askedLine;
  askedLine.fill(SIZE_MAX);
  std::array<bool, 4> answer{};
  const auto ends = [&](std::size_t i) {
    const std::size_t slot = i % askedLine.size();
    if (askedLine[slot] != i) {
      askedLine[slot] = i;
      answer[slot] = EndsPrimitive(lines, i);
    }
    return answer[slot];
  };
  std::size_t cursor = first;
  switch (type) {
    case PrimitiveType::List:
      if (ends(cursor)) return clamp(cursor);
      for (;;) {
        if (ends(cursor + 1)) return clamp(cursor + 1);
        if (ends(cursor + 2)) return clamp(cursor + 2);
        onTriangle(cursor, cursor + 1, cursor + 2, cursor);
        cursor += 3;
        if (ends(cursor)) return clamp(cursor);
      }
    case PrimitiveType::Strip:
      if (ends(cursor)) return clamp(cursor);
      for (;;) {
        if (ends(cursor + 1)) return clamp(cursor + 1);
        if (ends(cursor + 2)) return clamp(cursor + 2);
        onTriangle(cursor, cursor + 1, cursor + 2, cursor);
        // Strips alternate winding, so the pair's second triangle takes its vertices 2,4,3.
        if (!ends(cursor + 3)) onTriangle(cursor + 1, cursor + 3, cursor + 2, cursor);
        cursor += 2;
        if (ends(cursor + 2) || ends(cursor + 1)) return clamp(cursor);
      }
    case PrimitiveType::Fan: {
      if (ends(cursor)) return clamp(cursor);
      if (ends(cursor + 1)) return clamp(cursor + 1);
      std::size_t k = 0;
      if (ends(cursor + 2)) return clamp(cursor + 2);
      do {
        onTriangle(cursor, cursor + k + 1, cursor + k + 2, cursor);
        ++k;
      } while (!ends(cursor + k + 2));
      return clamp(cursor + k + 2);
    }
    case PrimitiveType::None:
      break;
  }
  return first;
}

// Walks the whole text as the triangle finder does, calling on the visitor:
//   TerrainDef(line)                   a terrain definition line visited as a line of its own;
//   Triangle(a, b, c, indexLine)       every triangle of every patch that is not passed over;
//   LineCursor(cursor)                 after each visited line, with the line cursor's new value
//                                      (never past the end of the text).
// Overlay patches (flags word "2") are passed over, and water patches (terrain index "0")
// unless coverWater is set.
template <class Visitor>
void WalkDSFTriangles(const DSFLines& lines, bool coverWater, Visitor& visitor) {
  const std::size_t n = lines.size();
  std::size_t lineCursor = 0;
  while (lineCursor < n) {
    std::size_t vertexCursor = lineCursor + 1;
    const std::string_view line = lines[lineCursor];
    if (IsTerrainDefLine(line)) {
      visitor.TerrainDef(lineCursor);
    } else if (ContainsKey(line, "BEGIN_PATCH")) {
      const bool overlay = PatchFlagsWord(line) == "2";
      const bool water = PatchTerrainIndex(line) == "0";
      if (overlay || (water && !coverWater)) {
        std::size_t c = lineCursor + 1;
        while (!EndsPatch(lines, c)) ++c;
        vertexCursor = c + 1;
      }
    } else if (const PrimitiveType type = LinePrimitiveType(line); type != PrimitiveType::None) {
      vertexCursor = WalkPrimitive(lines, type, vertexCursor, [&](std::size_t a, std::size_t b,
                                                                  std::size_t c, std::size_t indexLine) {
        visitor.Triangle(a, b, c, indexLine);
      });
    }
    lineCursor = vertexCursor < n ? vertexCursor : n;
    visitor.LineCursor(lineCursor);
  }
}

}  // namespace qvn
