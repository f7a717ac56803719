/*
 * Filters one terrain patch of the tile's source DSF text into the new mesh DSF, and streams the
 * result through a buffered file writer. PatchFilter builds a PatchWriter that walks the patch
 * line by line. Segments are copied whole. Each primitive goes to WalkPrimitive, which calls back
 * once per triangle, and the writer then keeps the triangle's three vertex lines, replaces them
 * with cut pieces from tile.GoodEdgeTris, or drops it. The patch header and each primitive opening
 * are written only when the first line under them is, so a patch or primitive with nothing kept
 * leaves no text at all. DSFTextFile gathers lines in one buffer and writes them out whenever 1
 * MiB has built up, and on Close.
 */
#include "xplane/patch_filter.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "mesh/dsf_words.h"
#include "mesh/mesh_tables.h"
#include "mesh/region_codes.h"
#include "mesh/segment_tests.h"
#include "mesh/source_dsf.h"
#include "mesh/triangle_walker.h"
#include "params/num_text.h"
#include "params/run.h"
#include "params/run_error.h"

namespace qvn {
namespace {

// EndLine flushes once the buffer reaches 1 << 20 = 1,048,576 bytes. The constructor reserves 4096
// bytes more, so a line that ends up to 4096 bytes past the mark needs no regrowth.
constexpr std::size_t FlushSize = 1 << 20;

// The words of a line split at blanks, up to nine; count says how many there are
// (nine meaning nine or more).
struct LineWords {
  std::array<std::string_view, 9> word{};
  int count = 0;
};

// Only ' ' counts as a blank, so tabs stay inside words. The views point into line, so line must
// outlive the result. After the ninth word the rest is ignored: a ten-word line gives count 9.
LineWords SplitWords(std::string_view line) {
  LineWords w;
  std::size_t pos = 0;
  const std::size_t len = line.size();
  while (w.count < 9) {
    while (pos < len && line[pos] == ' ') ++pos;
    if (pos >= len) break;
    std::size_t end = pos;
    while (end < len && line[end] != ' ') ++end;
    w.word[static_cast<std::size_t>(w.count++)] = line.substr(pos, end - pos);
    pos = end;
  }
  return w;
}

// Holds the state of one pass over one patch: whether the header is out yet, plus the current
// primitive's type, its opening line and whether that opening is out. cursor_ belongs to the
// caller and carries over from patch to patch.
class PatchWriter {
 public:
  // keepWater_ holds when the header's terrain index is "0" and Cover Water is off. Such a patch
  // keeps its triangles under the area, and any crossing triangle that has no cut entry.
  PatchWriter(const Run& run, const TileMesh& tile, std::size_t headerLine, std::size_t& cursor,
              DSFTextFile& out)
      : tile_(tile),
        lines_(tile.Lines),
        geo_(run.geo),
        overlays_(run.flags.UseOverlaysFlag),
        keepWater_(PatchTerrainIndex(tile.Lines[headerLine]) == "0" && !run.params.CoverWater),
        headerLine_(headerLine),
        cursor_(cursor),
        out_(out) {}

  // Starts on the line after the header. Returns the index just past END_PATCH, or the line count
  // when the text ends first. Lines that are not a primitive, a segment or END_PATCH are skipped,
  // not copied.
  std::size_t Walk() {
    const std::size_t n = lines_.size();
    std::size_t i = headerLine_ + 1;
    while (i < n) {
      const std::string_view line = lines_[i];
      if (const PrimitiveType type = LinePrimitiveType(line); type != PrimitiveType::None) {
        i = WalkOnePrimitive(type, i);
      } else if (ContainsKey(line, "BEGIN_SEGMENT")) {
        // Segments are no terrain: they stay where they stand.
        for (; i < n; ++i) {
          out_.Line(lines_[i]);
          if (ContainsKey(lines_[i], "END_SEGMENT")) break;
        }
        // Steps past END_SEGMENT. If the text ended without one, i becomes n + 1 and the outer
        // loop stops.
        ++i;
      } else if (ContainsKey(line, "END_PATCH")) {
        // END_PATCH goes out only when some line of the patch did, so an emptied patch vanishes
        // whole.
        if (headerWritten_) out_.Line(line);
        return i + 1;
      } else {
        ++i;
      }
    }
    return n;
  }

 private:
  // Returns the line after the primitive's END_PRIMITIVE line.
  std::size_t WalkOnePrimitive(PrimitiveType type, std::size_t opening) {
    type_ = type;
    openingLine_ = opening;
    opened_ = false;
    // WalkPrimitive reports each triangle as the line indices of its three vertices plus
    // indexLine, the value matched against tile.BadEdgeIndex. Strips and fans therefore arrive
    // here already split into triangles.
    WalkPrimitive(lines_, type, opening + 1,
                  [this](std::size_t a, std::size_t b, std::size_t c, std::size_t indexLine) {
                    Triangle(a, b, c, indexLine);
                  });
    // The loop has no bound of its own, so it relies on EndsPrimitive stopping at or past the last
    // line. A primitive with no close then ends the walk at the line count.
    std::size_t end = opening + 1;
    while (!EndsPrimitive(lines_, end)) ++end;
    if (end >= lines_.size()) return lines_.size();
    // The closing line is written only if BeforeLine opened the primitive, matching its opening.
    if (opened_) out_.Line(lines_[end]);
    return end + 1;
  }

  // Longitude and latitude are DSF words 2 and 3 of each vertex line. With overlays on, every
  // triangle is kept. Otherwise a triangle crossing the rectangle is replaced when its cut entry
  // is next, kept only in a keepWater_ patch, or else dropped. A non-crossing triangle is kept
  // unless it lies under the area and keepWater_ is false. Example: with the area from longitude
  // 10 to 11, vertices at 9.2, 9.5 and 9.8 give no inside code and no crossing, so the triangle is
  // kept.
  void Triangle(std::size_t a, std::size_t b, std::size_t c, std::size_t indexLine) {
    const std::size_t vertexLines[3] = {a, b, c};
    double lon[3], lat[3];
    int code[3];
    for (int v = 0; v < 3; ++v) {
      const std::string_view line = lines_[vertexLines[v]];
      lon[v] = ParseNum(DSFWord(line, 2));
      lat[v] = ParseNum(DSFWord(line, 3));
      code[v] = RegionCode(lon[v], lat[v], geo_.AreaWest, geo_.AreaEast, geo_.AreaSouth, geo_.AreaNorth);
    }
    // A triangle with every vertex on the area's edges lies under the area; the finder
    // gives it to the image mesh, so keeping it too would lay the ground twice.
    const bool underArea = code[0] == InsideCode || code[1] == InsideCode || code[2] == InsideCode ||
                           AllBoundaryCodes(code[0], code[1], code[2]);
    const bool crosses = TriangleCrossesRect(lon[0], lat[0], lon[1], lat[1], lon[2], lat[2], geo_.AreaWest,
                                             geo_.AreaEast, geo_.AreaSouth, geo_.AreaNorth);
    if (crosses && !overlays_) {
      // Cut entries are used strictly in order. Only the entry at cursor_ is tried, so a crossing
      // triangle with a different indexLine leaves the cursor for a later triangle.
      if (cursor_ < tile_.BadEdgeIndex.size() &&
          tile_.BadEdgeIndex[cursor_] == static_cast<std::int64_t>(indexLine) &&
          cursor_ < tile_.GoodEdgeTris.size()) {
        Replace(a);
        ++cursor_;
      } else if (keepWater_) {
        Keep(vertexLines);
      }
      return;
    }
    if (overlays_ || !underArea || keepWater_) Keep(vertexLines);
  }

  // Copies the three lines unchanged, in a, b, c order. BeforeLine runs before each, so the header
  // and the opening come first.
  void Keep(const std::size_t (&vertexLines)[3]) {
    for (std::size_t line : vertexLines) {
      BeforeLine();
      out_.Line(lines_[line]);
    }
  }

  // Every used slot of the entry, with the texture words of the triangle's first line.
  void Replace(std::size_t firstLine) {
    const LineWords first = SplitWords(lines_[firstLine]);
    for (const PointRow& slot : tile_.GoodEdgeTris[cursor_]) {
      if (slot[Lon].Value() == NoValue) continue;
      BeforeLine();
      std::string& text = out_.Building();
      text += "PATCH_VERTEX";
      // Each slot gives the fields Lon through NormalZ, in that order, each after a blank.
      for (int f = Lon; f <= NormalZ; ++f) {
        text += ' ';
        slot[static_cast<std::size_t>(f)].AppendTo(text);
      }
      // A 7-word first line adds only word 6, and an 8-word line adds words 6 and 7. A line of
      // fewer than 7 words, or of 9 or more, adds none.
      if (first.count == 8 || first.count == 7) {
        text += ' ';
        text += first.word[6];
      }
      if (first.count == 8) {
        text += ' ';
        text += first.word[7];
      }
      out_.EndLine();
    }
  }

  // The patch header and the primitive's opening come out with its first line.
  void BeforeLine() {
    if (!headerWritten_) {
      out_.Line(lines_[headerLine_]);
      headerWritten_ = true;
    }
    if (!opened_) {
      // Strips and fans come out as triangle lists.
      if (type_ == PrimitiveType::List) {
        out_.Line(lines_[openingLine_]);
      } else {
        out_.Line("BEGIN_PRIMITIVE 0");
      }
      opened_ = true;
    }
  }

  const TileMesh& tile_;
  const DSFLines& lines_;
  const RunGeometry& geo_;
  const bool overlays_;
  const bool keepWater_;
  const std::size_t headerLine_;
  // A reference, so the advances made here persist into the caller's next patch.
  std::size_t& cursor_;
  DSFTextFile& out_;
  // Set once for the whole patch, by its first written line.
  bool headerWritten_ = false;
  PrimitiveType type_ = PrimitiveType::None;
  std::size_t openingLine_ = 0;
  // Reset for each primitive in WalkOnePrimitive.
  bool opened_ = false;
};

}  // namespace

DSFTextFile::DSFTextFile(std::string path) : path_(std::move(path)) {
  // O_TRUNC empties an existing file. O_CLOEXEC keeps the descriptor out of child processes. Mode
  // 0644, less the umask, applies only to a newly created file.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) throw RunError("Cannot create " + path_ + ": " + std::strerror(errno));
  buffer_.reserve(FlushSize + 4096);
}

// Closes without flushing, so text not yet written out by Close is dropped and a close error goes
// unreported.
DSFTextFile::~DSFTextFile() {
  if (fd_ >= 0) ::close(fd_);
}

void DSFTextFile::EndLine() {
  buffer_ += '\n';
  if (buffer_.size() >= FlushSize) Flush();
}

void DSFTextFile::Flush() {
  if (fd_ < 0) throw RunError("Cannot write " + path_ + ": the file is closed");
  const char* p = buffer_.data();
  std::size_t left = buffer_.size();
  // write may accept fewer bytes than asked, so the loop resumes where it stopped. EINTR retries
  // the same write.
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw RunError("Cannot write " + path_ + ": " + std::strerror(errno));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Cleared only after every byte is out. After a throw the buffer still holds its text.
  buffer_.clear();
}

void DSFTextFile::Close() {
  Flush();
  // fd_ is marked closed before close(), so the destructor never closes it twice and a later Flush
  // throws rather than use a stale descriptor.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw RunError("Cannot write " + path_ + ": " + std::strerror(errno));
}

std::size_t PatchFilter(const Run& run, const TileMesh& tile, std::size_t headerLine, std::size_t& cursor,
                        DSFTextFile& out) {
  // A new writer for each patch, so header and primitive state start fresh while cursor carries
  // over.
  return PatchWriter(run, tile, headerLine, cursor, out).Walk();
}

}  // namespace qvn
