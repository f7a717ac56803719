#pragma once
// The DSFTool stand-in's parts: reading and checking DSF text, and its own DSF container.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dsftool {

// A text or container fault; the message names the line where there is one.
class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Raster {
  std::string name;    // from the RASTER_DEF of the same position
  std::string header;  // "version=1 bpp=2 flags=5 width=W height=H scale=S offset=O"
  std::string data;    // the raw samples
};

// What the stand-in's DSF holds: the normalised text around the raster lines, and the rasters.
struct DSFContent {
  std::string head;     // DIVISIONS, HEIGHTS, properties and definitions
  std::string body[4];  // objects, polygons, patches and road segments, in this order
  std::vector<Raster> rasters;
};

// A container read back: views into its bytes.
struct DSFView {
  struct RasterView {
    std::string_view name, header, data;
  };
  std::string_view head, body;
  std::vector<RasterView> rasters;
};

// Reads and checks a DSF text; raises ToolError at the first fault. textPath finds raster files.
DSFContent ParseDSFText(std::string_view text, const std::string& textPath);

// The container bytes of content.
std::string EncodeDSF(const DSFContent& content);
// Reads container bytes; returns the DSF result code (0 on success) and fills view.
int DecodeDSF(std::string_view bytes, DSFView& view);

// Appends value with nine decimals, as "%.9lf" writes it in the C locale.
void AppendFixed(std::string& out, double value, int decimals);

// Whole file, or standard input for "-"; raises ToolError when it cannot be read.
std::string ReadInput(const std::string& path);
// Writes the pieces to the file through a temporary name, or to standard output for "-".
void WriteOutput(const std::string& path, const std::vector<std::string_view>& pieces);
// Writes the pieces straight under the file's own name, as a converter does that may die
// mid-write; standard output for "-".
void WriteInPlace(const std::string& path, const std::vector<std::string_view>& pieces);

}  // namespace dsftool
