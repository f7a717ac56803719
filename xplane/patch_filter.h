#pragma once
// What the new mesh DSF keeps of one terrain patch of the tile's source DSF text.
#include <cstddef>
#include <string>
#include <string_view>

namespace qvn {

struct Run;
struct TileMesh;

// The open text of a new mesh DSF: lines go to the file in large pieces as they come,
// so a tile's text never sits whole in memory.
class DSFTextFile {
 public:
  // Creates the file, or empties an existing one; raises RunError when it cannot.
  explicit DSFTextFile(std::string path);
  ~DSFTextFile();
  DSFTextFile(const DSFTextFile&) = delete;
  DSFTextFile& operator=(const DSFTextFile&) = delete;

  // The line being built: append its text, then call EndLine.
  std::string& Building() { return buffer_; }
  // Ends the line being built with the host's line end.
  void EndLine();
  // A whole line.
  void Line(std::string_view line) {
    buffer_ += line;
    EndLine();
  }
  // Writes what is left and closes the file; raises RunError when anything failed.
  void Close();

 private:
  void Flush();
  std::string path_;
  std::string buffer_;
  int fd_ = -1;
};

// Writes into out what the new mesh DSF keeps of the patch whose header is line
// headerLine of tile.Lines: triangles clear of the image area unchanged, crossing
// triangles as their outside pieces from tile.GoodEdgeTris (paired in order with
// tile.BadEdgeIndex through cursor, which it advances), triangles under the area
// dropped, strips and fans as triangle lists. Returns the line after its END_PATCH.
std::size_t PatchFilter(const Run& run, const TileMesh& tile, std::size_t headerLine, std::size_t& cursor,
                        DSFTextFile& out);

}  // namespace qvn
