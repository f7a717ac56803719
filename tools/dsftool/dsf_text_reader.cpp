// Reads DSF text as the converter does (lines up to 511 characters, "#" comments, words
// split at blanks and tabs) and checks it more strictly: every fault ends the conversion.
#include <charconv>
#include <cmath>
#include <filesystem>

#include "dsftool.h"

namespace dsftool {
namespace {

// The limit applies to the whole line, "#" comment included, not counting its line ending.
constexpr std::size_t kMaxLine = 511;
// Applies only to primitive types 1 and 2; type 0 triangle lists have no cap.
constexpr std::size_t kMaxStripVertices = 255;
// Upper limit for the coordinate count of patches and polygons; the lower limit is 2, so longitude
// and latitude are always present.
constexpr int kMaxCoords = 64;

// Indexes both kDefKeys and defs_; this order is also the order in which definition lines are
// written into the head.
enum DefKind { kTerrain, kObject, kPolygon, kNetwork, kRaster, kDefKinds };
constexpr const char* kDefKeys[kDefKinds] = {"TERRAIN_DEF", "OBJECT_DEF", "POLYGON_DEF", "NETWORK_DEF",
                                             "RASTER_DEF"};

// Calls f(lineNumber, words, restAfterFirstWord) for every line that holds a word.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  std::size_t number = 0;
  const std::size_t n = text.size();
  // A lone "\r" also ends a line. Text that does not end with a newline still yields its last
  // line.
  while (pos < n) {
    std::size_t end = pos;
    while (end < n && text[end] != '\n' && text[end] != '\r') ++end;
    std::string_view line = text.substr(pos, end - pos);
    // CRLF is consumed as a single terminator, so it does not produce an extra empty line.
    if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ++end;
    pos = end + 1;
    // Numbers count every line, blank or comment-only ones included, so error messages match an
    // editor's numbering.
    ++number;
    if (line.size() > kMaxLine) throw ToolError("line " + std::to_string(number) + ": longer than 511 characters");
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    words.clear();
    std::size_t i = 0;
    std::string_view rest;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i >= line.size()) break;
      std::size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
      words.push_back(line.substr(i, j - i));
      // rest is everything after the first word, with the "#" comment already removed; it is
      // trimmed at both ends below.
      if (words.size() == 1) rest = line.substr(j);
      i = j;
    }
    // Blank and comment-only lines never reach f, so f can always read w[0].
    if (words.empty()) continue;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    f(number, words, rest);
  }
}

// A decimal number: optional sign, digits with an optional fraction, optional exponent.
bool ParseDouble(std::string_view w, double& v) {
  // The grammar check runs before from_chars, which would also take forms such as "inf" or "nan".
  // For example "5.", ".5" and "-2e3" pass, while ".", "1e" and "1.2.3" fail.
  std::size_t i = 0;
  if (i < w.size() && (w[i] == '-' || w[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
  if (i < w.size() && w[i] == '.') {
    ++i;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
    ++i;
    if (i < w.size() && (w[i] == '-' || w[i] == '+')) ++i;
    std::size_t expDigits = 0;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != w.size()) return false;
  // from_chars does not accept a leading '+', so it is skipped: "+2.5" is parsed from "2.5".
  const char* first = w.data() + (w[0] == '+' ? 1 : 0);
  const auto r = std::from_chars(first, w.data() + w.size(), v);
  // A value too large for a double, such as "1e400", makes from_chars report result_out_of_range,
  // so the word is rejected.
  return r.ec == std::errc() && std::isfinite(v);
}

// The whole word must be consumed: "-7" is accepted, while "+3", "3.0" and "12x" are rejected.
bool ParseInt(std::string_view w, long long& v) {
  if (w.empty()) return false;
  const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
  return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

// Converts DSF text in two passes over the same lines. The first pass collects definitions,
// properties, heights and divisions. The second pass runs a state machine over the geometry and
// writes normalised lines into four section buffers. Afterwards the head text and the sections are
// moved into content_, so Read is meant to run once per reader.
class TextReader {
 public:
  explicit TextReader(std::string textPath) : textPath_(std::move(textPath)) {}

  DSFContent Read(std::string_view text) {
    // Definitions, properties and heights are gathered from the whole file first.
    ForEachLine(text, [this](std::size_t n, const std::vector<std::string_view>& w, std::string_view rest) {
      Gather(n, w, rest);
    });
    // Bounds must be known before the second pass, because every vertex, point and object is
    // checked against them.
    CheckBounds();
    // The patch section usually grows with the input text, so it is reserved once.
    patches_.reserve(text.size() + 4096);
    ForEachLine(text, [this](std::size_t n, const std::vector<std::string_view>& w, std::string_view rest) {
      line_ = n;
      Body(w, rest);
    });
    // A file that stops inside an unclosed block fails here; the state names the block.
    if (state_ != kTop) Fail("the file ends inside a " + std::string(StateName()));
    // Clearing line_ makes the remaining failures report without a line prefix.
    line_ = 0;
    // Indices are checked only after the whole body is read, so a definition line may come after
    // the geometry that uses it.
    CheckDefinition(kTerrain, maxTerrain_);
    CheckDefinition(kObject, maxObject_);
    CheckDefinition(kPolygon, maxPolygon_);
    CheckDefinition(kNetwork, maxNetwork_);
    // Rasters take their names from RASTER_DEF lines in order, so there must be at least as many
    // definitions as RASTER_DATA lines.
    if (content_.rasters.size() > defs_[kRaster].size()) Fail("RASTER_DATA without its RASTER_DEF");

    // With the defaults the head begins "DIVISIONS 8\nHEIGHTS 1.000000 0.000000  # max encodeable
    // 65535.000000\n", followed by the properties and then the definitions grouped by kind.
    std::string& head = content_.head;
    head += "DIVISIONS ";
    head += std::to_string(divisions_);
    head += "\nHEIGHTS ";
    AppendFixed(head, heightScale_, 6);
    head += ' ';
    AppendFixed(head, heightOffset_, 6);
    head += "  # max encodeable ";
    AppendFixed(head, MaxHeight(), 6);
    head += '\n';
    head += properties_;
    for (int k = 0; k < kDefKinds; ++k)
      for (const std::string& d : defs_[k]) {
        head += kDefKeys[k];
        head += ' ';
        head += d;
        head += '\n';
      }
    // Section order is objects, polygons, patches, road segments, whatever order they had in the
    // text.
    content_.body[0] = std::move(objects_);
    content_.body[1] = std::move(polygons_);
    content_.body[2] = std::move(patches_);
    content_.body[3] = std::move(segments_);
    return std::move(content_);
  }

 private:
  // Nesting: kTop to kPatch to kPrimitive, kTop to kPolygonState to kWinding, and kTop to
  // kSegment; each END keyword returns one level.
  enum State { kTop, kPatch, kPrimitive, kPolygonState, kWinding, kSegment };

  [[noreturn]] void Fail(const std::string& what) const {
    if (line_ == 0) throw ToolError(what);
    throw ToolError("line " + std::to_string(line_) + ": " + what);
  }
  const char* StateName() const {
    switch (state_) {
      case kPatch: return "patch";
      case kPrimitive: return "primitive";
      case kPolygonState: return "polygon";
      case kWinding: return "winding";
      case kSegment: return "road segment";
      default: return "file";
    }
  }
  // The top of 65535 height steps above the offset; for example scale 0.5 and offset -100 give
  // 32667.5.
  double MaxHeight() const { return heightOffset_ + 65535.0 * heightScale_; }

  // First-pass handler. Keywords other than definitions, PROPERTY, HEIGHTS and DIVISIONS are left
  // for the second pass. A definition's name is the trimmed rest of the line, so it may contain
  // blanks.
  void Gather(std::size_t n, const std::vector<std::string_view>& w, std::string_view rest) {
    line_ = n;
    for (int k = 0; k < kDefKinds; ++k)
      if (w[0] == kDefKeys[k]) {
        if (rest.empty()) Fail(std::string(kDefKeys[k]) + " without a name");
        defs_[k].emplace_back(rest);
        return;
      }
    if (w[0] == "PROPERTY") {
      if (w.size() < 2) Fail("PROPERTY without a name");
      // rest starts with w[1], because it is the trimmed text after the first word, so dropping
      // w[1].size() characters leaves the value.
      std::string_view value = rest.substr(w[1].size());
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      properties_ += "PROPERTY ";
      properties_ += w[1];
      properties_ += ' ';
      properties_ += value;
      properties_ += '\n';
      // The bound_ and haveBound_ indices follow this order: 0 west, 1 east, 2 south, 3 north.
      const char* const names[4] = {"sim/west", "sim/east", "sim/south", "sim/north"};
      for (int b = 0; b < 4; ++b)
        if (w[1] == names[b]) {
          // A boundary needs exactly one value word. A repeated boundary property overwrites the
          // earlier value, but both lines stay in properties_.
          if (w.size() != 3 || !ParseDouble(w[2], bound_[b])) Fail(std::string(names[b]) + " is not a number");
          haveBound_[b] = true;
        }
    } else if (w[0] == "HEIGHTS") {
      // Both values are finite after ParseDouble; a scale of zero or less is rejected, since
      // MaxHeight and the elevation range depend on it.
      if (w.size() != 3 || !ParseDouble(w[1], heightScale_) || !ParseDouble(w[2], heightOffset_) ||
          !(heightScale_ > 0))
        Fail("HEIGHTS needs a positive scale and an offset");
    } else if (w[0] == "DIVISIONS") {
      long long d = 0;
      if (w.size() != 2 || !ParseInt(w[1], d) || d < 1 || d > 64) Fail("DIVISIONS needs a whole number 1 to 64");
      divisions_ = static_cast<int>(d);
    }
  }

  // All four boundaries must be present, and west < east and south < north must hold strictly;
  // equal edges fail.
  void CheckBounds() {
    line_ = 0;
    for (bool b : haveBound_)
      if (!b) Fail("the DSF boundaries are out of range (sim/west, sim/east, sim/south and sim/north are needed)");
    if (!(bound_[0] < bound_[1]) || !(bound_[2] < bound_[3])) Fail("the DSF boundaries are out of range");
  }

  // maxUsed stays -1 when no geometry uses the kind, so zero definitions then pass.
  void CheckDefinition(DefKind kind, long long maxUsed) {
    if (maxUsed >= static_cast<long long>(defs_[kind].size()))
      Fail(std::string(kDefKeys[kind]) + " index " + std::to_string(maxUsed) + " is beyond the " +
           std::to_string(defs_[kind].size()) + " definitions");
  }

  // Parses words [from, end) as numbers into values_.
  void Numbers(const std::vector<std::string_view>& w, std::size_t from) {
    values_.clear();
    for (std::size_t i = from; i < w.size(); ++i) {
      double v = 0;
      if (!ParseDouble(w[i], v)) Fail("\"" + std::string(w[i]) + "\" is not a finite number");
      values_.push_back(v);
    }
  }
  // Parses one integer word and requires it to lie in [min, max] inclusive.
  long long Whole(std::string_view w, long long min, long long max, const char* what) {
    long long v = 0;
    if (!ParseInt(w, v) || v < min || v > max) Fail(std::string(what) + " \"" + std::string(w) + "\" is out of range");
    return v;
  }
  // Enforces the state machine: keyword is accepted only in state s; otherwise the message names
  // the enclosing block.
  void Expect(State s, const char* keyword) {
    if (state_ != s) Fail(std::string(keyword) + " inside a " + StateName());
  }
  // The edges count as inside: a vertex exactly on a boundary passes.
  void CheckInsideTile(double lon, double lat) {
    if (lon < bound_[0] || lon > bound_[1] || lat < bound_[2] || lat > bound_[3])
      Fail("could not sink vertex: it lies outside the tile");
  }
  // Every value is rewritten with nine decimals, so "1" becomes "1.000000000".
  void AppendValues(std::string& out, const char* keyword) {
    out += keyword;
    for (double v : values_) {
      out += ' ';
      AppendFixed(out, v, 9);
    }
    out += '\n';
  }

  // Second-pass dispatcher. Every keyword checks the current state, and anything unknown stops the
  // conversion.
  void Body(const std::vector<std::string_view>& w, std::string_view rest) {
    const std::string_view key = w[0];
    if (key == "PATCH_VERTEX") return Vertex(w);
    if (key == "BEGIN_PRIMITIVE") {
      Expect(kPatch, "BEGIN_PRIMITIVE");
      if (w.size() != 2) Fail("BEGIN_PRIMITIVE needs one type");
      primitiveType_ = static_cast<int>(Whole(w[1], 0, 2, "primitive type"));
      // The offset of this BEGIN_PRIMITIVE line lets EndPrimitive cut an empty primitive back out
      // of patches_.
      primitiveStart_ = patches_.size();
      patches_ += "BEGIN_PRIMITIVE " + std::to_string(primitiveType_) + '\n';
      primitiveVertices_ = 0;
      state_ = kPrimitive;
      return;
    }
    if (key == "END_PRIMITIVE") return EndPrimitive(w);
    if (key == "BEGIN_PATCH") return BeginPatch(w);
    if (key == "END_PATCH") {
      Expect(kPatch, "END_PATCH");
      if (w.size() != 1) Fail("END_PATCH takes no values");
      // A patch whose primitives were all empty and dropped also counts as empty.
      if (patchPrimitives_ == 0) Fail("empty patch");
      patches_ += "END_PATCH\n";
      state_ = kTop;
      return;
    }
    if (key == "BEGIN_POLYGON") {
      Expect(kTop, "BEGIN_POLYGON");
      if (w.size() != 4) Fail("BEGIN_POLYGON needs a definition, a parameter and a coordinate count");
      const long long def = Whole(w[1], 0, 65535, "polygon definition");
      const long long param = Whole(w[2], 0, 65535, "polygon parameter");
      // A coordinate count of at least 2 guarantees values_[0] and values_[1] for the tile check
      // of each point.
      polygonCoords_ = static_cast<int>(Whole(w[3], 2, kMaxCoords, "coordinate count"));
      if (def > maxPolygon_) maxPolygon_ = def;
      // The polygon is built in polygon_ and appended to polygons_ only at END_POLYGON, so it
      // enters the section whole.
      polygon_ = "BEGIN_POLYGON " + std::to_string(def) + ' ' + std::to_string(param) + ' ' +
                 std::to_string(polygonCoords_) + '\n';
      polygonWindings_ = 0;
      state_ = kPolygonState;
      return;
    }
    if (key == "BEGIN_WINDING") {
      Expect(kPolygonState, "BEGIN_WINDING");
      windingPoints_ = 0;
      polygon_ += "BEGIN_WINDING\n";
      state_ = kWinding;
      return;
    }
    if (key == "POLYGON_POINT") {
      Expect(kWinding, "POLYGON_POINT");
      Numbers(w, 1);
      if (static_cast<int>(values_.size()) != polygonCoords_)
        Fail("POLYGON_POINT has " + std::to_string(values_.size()) + " values, the polygon " +
             std::to_string(polygonCoords_));
      CheckInsideTile(values_[0], values_[1]);
      AppendValues(polygon_, "POLYGON_POINT");
      ++windingPoints_;
      return;
    }
    if (key == "END_WINDING") {
      Expect(kWinding, "END_WINDING");
      if (windingPoints_ == 0) Fail("empty winding");
      polygon_ += "END_WINDING\n";
      ++polygonWindings_;
      state_ = kPolygonState;
      return;
    }
    if (key == "END_POLYGON") {
      Expect(kPolygonState, "END_POLYGON");
      if (polygonWindings_ == 0) Fail("polygon without a winding");
      polygons_ += polygon_;
      polygons_ += "END_POLYGON\n";
      state_ = kTop;
      return;
    }
    if (key == "OBJECT") {
      Expect(kTop, "OBJECT");
      // Five or six words give three or four numbers after the definition; the first two are
      // longitude and latitude.
      if (w.size() != 5 && w.size() != 6) Fail("OBJECT needs a definition, longitude, latitude and heading");
      const long long def = Whole(w[1], 0, 65535, "object definition");
      if (def > maxObject_) maxObject_ = def;
      Numbers(w, 2);
      CheckInsideTile(values_[0], values_[1]);
      objects_ += "OBJECT " + std::to_string(def);
      for (double v : values_) {
        objects_ += ' ';
        AppendFixed(objects_, v, 9);
      }
      objects_ += '\n';
      return;
    }
    if (key == "BEGIN_SEGMENT" || key == "BEGIN_SEGMENT_CURVED") {
      Expect(kTop, "BEGIN_SEGMENT");
      // Seven words are the keyword, three whole numbers and at least three numbers (longitude,
      // latitude, elevation).
      if (w.size() < 7) Fail("BEGIN_SEGMENT needs a type, a subtype, a node and a point");
      const long long def = Whole(w[1], 0, 65535, "network definition");
      if (def > maxNetwork_) maxNetwork_ = def;
      SegmentLine(w, 4);
      state_ = kSegment;
      return;
    }
    if (key == "SHAPE_POINT" || key == "SHAPE_POINT_CURVED") {
      Expect(kSegment, "SHAPE_POINT");
      SegmentLine(w, 1);
      return;
    }
    if (key == "END_SEGMENT" || key == "END_SEGMENT_CURVED") {
      Expect(kSegment, "END_SEGMENT");
      // Five words are the keyword, one whole number and at least three numbers.
      if (w.size() < 5) Fail("END_SEGMENT needs a node and a point");
      SegmentLine(w, 2);
      state_ = kTop;
      return;
    }
    if (key == "RASTER_DATA") {
      Expect(kTop, "RASTER_DATA");
      return RasterData(w, rest);
    }
    // Header lines and what the first pass took.
    if (key == "A" || key == "I" || key == "800" || key == "DSF2TEXT" || key == "PROPERTY" || key == "HEIGHTS" ||
        key == "DIVISIONS")
      return Expect(kTop, "header line");
    for (const char* d : kDefKeys)
      if (key == d) return Expect(kTop, d);
    // Any keyword not recognised above stops the conversion.
    Fail("unknown keyword \"" + std::string(key) + "\"");
  }

  // Whole-number words before firstNumber stay as they are; the rest are numbers.
  void SegmentLine(const std::vector<std::string_view>& w, std::size_t firstNumber) {
    std::string& out = segments_;
    out += w[0];
    for (std::size_t i = 1; i < firstNumber; ++i) {
      long long v = 0;
      // Only non-negative integers are accepted for the node and type words.
      if (!ParseInt(w[i], v) || v < 0) Fail("\"" + std::string(w[i]) + "\" is not a whole number");
      out += ' ';
      out += std::to_string(v);
    }
    Numbers(w, firstNumber);
    // Longitude, latitude and elevation are required; any further numbers are kept unchanged.
    if (values_.size() < 3) Fail(std::string(w[0]) + " needs longitude, latitude and elevation");
    CheckInsideTile(values_[0], values_[1]);
    for (double v : values_) {
      out += ' ';
      AppendFixed(out, v, 9);
    }
    out += '\n';
  }

  void BeginPatch(const std::vector<std::string_view>& w) {
    Expect(kTop, "BEGIN_PATCH");
    // Six words: keyword, terrain index, near LOD, far LOD, flags and coordinate count.
    if (w.size() != 6) Fail("BEGIN_PATCH needs terrain, near LOD, far LOD, flags and coordinate count");
    const long long terrain = Whole(w[1], 0, 65535, "terrain index");
    double nearLod = 0, farLod = 0;
    if (!ParseDouble(w[2], nearLod) || !ParseDouble(w[3], farLod)) Fail("BEGIN_PATCH LOD is not a finite number");
    const long long flags = Whole(w[4], 0, 255, "patch flags");
    patchCoords_ = static_cast<int>(Whole(w[5], 2, kMaxCoords, "coordinate count"));
    if (terrain > maxTerrain_) maxTerrain_ = terrain;
    patches_ += "BEGIN_PATCH " + std::to_string(terrain) + ' ';
    AppendFixed(patches_, nearLod, 6);
    patches_ += ' ';
    AppendFixed(patches_, farLod, 6);
    patches_ += ' ' + std::to_string(flags) + ' ' + std::to_string(patchCoords_) + '\n';
    patchPrimitives_ = 0;
    state_ = kPatch;
  }

  // Coordinates are longitude, latitude, elevation, two normal components and then texture
  // coordinates. With 7 coordinates, indices 3 and 4 are checked against [-1, 1] and 5 and 6
  // against [0, 1].
  void Vertex(const std::vector<std::string_view>& w) {
    Expect(kPrimitive, "PATCH_VERTEX");
    Numbers(w, 1);
    if (static_cast<int>(values_.size()) != patchCoords_)
      Fail("PATCH_VERTEX has " + std::to_string(values_.size()) + " values, the patch " + std::to_string(patchCoords_));
    CheckInsideTile(values_[0], values_[1]);
    // The elevation must fit the HEIGHTS range, offset through MaxHeight inclusive.
    if (values_.size() > 2 && (values_[2] < heightOffset_ || values_[2] > MaxHeight()))
      Fail("could not sink vertex: its elevation lies outside the HEIGHTS range");
    for (std::size_t i = 3; i < values_.size(); ++i) {
      const bool normal = i < 5;
      const double lo = normal ? -1.0 : 0.0;
      if (values_[i] < lo || values_[i] > 1.0)
        Fail(normal ? "could not sink vertex: a normal component lies outside [-1, 1]"
                    : "could not sink vertex: a texture coordinate lies outside [0, 1]");
    }
    AppendValues(patches_, "PATCH_VERTEX");
    ++primitiveVertices_;
  }

  void EndPrimitive(const std::vector<std::string_view>& w) {
    Expect(kPrimitive, "END_PRIMITIVE");
    if (w.size() != 1) Fail("END_PRIMITIVE takes no values");
    state_ = kPatch;
    // State returns to kPatch before the checks, so a dropped empty primitive leaves the patch
    // open.
    if (primitiveVertices_ == 0) {  // an empty primitive is dropped
      patches_.resize(primitiveStart_);
      return;
    }
    // Checks run in order: a type 0 list of 4 vertices fails as not a multiple of 3, and a type 1
    // primitive of 2 vertices fails as fewer than 3.
    if (primitiveType_ == 0 && primitiveVertices_ % 3 != 0) Fail("triangle list of " + std::to_string(primitiveVertices_) + " vertices");
    if (primitiveVertices_ < 3) Fail("primitive of fewer than 3 vertices");
    if (primitiveType_ != 0 && primitiveVertices_ > kMaxStripVertices)
      Fail("Overflow on standard tri command: " + std::to_string(primitiveVertices_) + " vertices");
    patches_ += "END_PRIMITIVE\n";
    ++patchPrimitives_;
  }

  void RasterData(const std::vector<std::string_view>& w, std::string_view rest) {
    // The seven settings must appear in exactly this order as word 1 through word 7.
    const char* const keys[7] = {"version=", "bpp=", "flags=", "width=", "height=", "scale=", "offset="};
    if (w.size() < 9) Fail("RASTER_DATA needs version, bpp, flags, width, height, scale, offset and a file");
    long long ints[5] = {};
    for (int k = 0; k < 7; ++k) {
      const std::string_view key = keys[k];
      if (w[k + 1].substr(0, key.size()) != key) Fail("RASTER_DATA expects " + std::string(key));
      const std::string_view value = w[k + 1].substr(key.size());
      double d = 0;
      // The first five settings must be integers and the last two finite numbers; scale and offset
      // are only validated, not kept separately.
      if (k < 5 ? !ParseInt(value, ints[k]) : !ParseDouble(value, d)) Fail("RASTER_DATA " + std::string(key) + " is not a number");
    }
    // Only bpp, width and height are range-checked; version and flags pass as any integer.
    const long long bpp = ints[1], width = ints[3], height = ints[4];
    if ((bpp != 1 && bpp != 2 && bpp != 4) || width < 1 || height < 1 || width > 65536 || height > 65536)
      Fail("RASTER_DATA size is out of range");
    // The file name is the rest of the line after the seven settings.
    std::string_view file = rest;
    // Each setting word is cut off the front of rest in turn, so what remains is the file name,
    // including any blanks inside it.
    for (int k = 0; k < 7; ++k) {
      file.remove_prefix(file.find(w[k + 1]) + w[k + 1].size());
      while (!file.empty() && (file.front() == ' ' || file.front() == '\t')) file.remove_prefix(1);
    }
    std::filesystem::path path{std::string(file)};
    // A relative name that does not exist from the working directory is looked up beside the text
    // file instead.
    if (path.is_relative() && !std::filesystem::exists(path))
      path = std::filesystem::path(textPath_).parent_path() / path;
    Raster raster;
    try {
      raster.data = ReadInput(path.string());
    } catch (const ToolError& e) {
      Fail(std::string("RASTER_DATA: ") + e.what());
    }
    // For example bpp 2 with 1201 x 1201 needs exactly 2884802 bytes. The largest product, 4 x
    // 65536 x 65536, still fits in a long long.
    if (raster.data.size() != static_cast<std::size_t>(bpp * width * height))
      Fail("RASTER_DATA file " + path.string() + " does not hold width x height x bpp bytes");
    // The header keeps the seven setting words as written, joined by single spaces.
    for (int k = 1; k < 8; ++k) {
      if (k > 1) raster.header += ' ';
      raster.header += w[k];
    }
    const std::size_t index = content_.rasters.size();
    // A raster without a matching RASTER_DEF keeps an empty name here; Read rejects that case
    // after the pass.
    if (index < defs_[kRaster].size()) raster.name = defs_[kRaster][index];
    content_.rasters.push_back(std::move(raster));
  }

  // Used only to resolve relative raster file names.
  std::string textPath_;
  // Zero means "no line", and Fail then omits the line prefix.
  std::size_t line_ = 0;
  State state_ = kTop;
  DSFContent content_;
  // One list of names per DefKind, in file order; an index in the geometry refers to a position in
  // these lists.
  std::vector<std::string> defs_[kDefKinds];
  std::string properties_;
  double bound_[4] = {};
  bool haveBound_[4] = {};
  double heightScale_ = 1.0;
  double heightOffset_ = 0.0;
  int divisions_ = 8;
  // The highest index used per kind, or -1 when the kind is unused; compared with the definition
  // counts in Read.
  long long maxTerrain_ = -1, maxObject_ = -1, maxPolygon_ = -1, maxNetwork_ = -1;
  std::string objects_, polygons_, patches_, segments_;
  std::string polygon_;
  // Offset in patches_ where the current primitive began.
  std::size_t primitiveStart_ = 0;
  int patchCoords_ = 0, patchPrimitives_ = 0, primitiveType_ = 0;
  std::size_t primitiveVertices_ = 0;
  int polygonCoords_ = 0, polygonWindings_ = 0, windingPoints_ = 0;
  // Values of the current line, reused across lines by Numbers.
  std::vector<double> values_;
};

}  // namespace

DSFContent ParseDSFText(std::string_view text, const std::string& textPath) {
  return TextReader(textPath).Read(text);
}

}  // namespace dsftool
