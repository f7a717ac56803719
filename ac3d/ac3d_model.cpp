/*
 * Writes one tile's finished triangle tables as a text model: a header with a fixed material
 * palette, a world object, then one object per image cell and, in debug mode, five debug objects
 * first. ModelFile gathers the text in a buffer, streams it to a work file and renames that file
 * over the target only in Commit. ModelFrame turns longitude and latitude into metres from the
 * margin's south-west corner. Every object lists its vertices and then one three-vertex surface
 * per consecutive triple of them. Image objects take their row ranges from FindImageGroups, looked
 * up row-major over the image grid.
 */
#include "ac3d/ac3d_model.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "mesh/image_groups.h"
#include "mesh/mesh_tables.h"
#include "params/num_text.h"
#include "params/run.h"
#include "params/run_error.h"
#include "params/image_names.h"

namespace qvn {
namespace {

// The buffer is written out once a finished line brings it to 1 << 20 = 1048576 bytes. The reserve
// adds 4096 bytes of slack, so a line that crosses the threshold fits without growing the string
// when it is no longer than that.
constexpr std::size_t FlushSize = 1 << 20;

// The position in this list is the number written after "mat": image objects use 0 (white), and
// the debug layers use 3 (blue), 8 (brown), 4 (yellow), 1 (red) and 7 (orange).
const char* const AC3DMaterials[] = {
    "MATERIAL \"white\" rgb 0.8 0.8 0.8",     "MATERIAL \"red\" rgb 1.0 0.0 0.0",
    "MATERIAL \"green\" rgb 0.0 1.0 0.0",     "MATERIAL \"blue\" rgb 0.0 0.0 1.0",
    "MATERIAL \"yellow\" rgb 1.0 1.0 0.0",    "MATERIAL \"magenta\" rgb 1.0 0.0 1.0",
    "MATERIAL \"aqua\" rgb 0.0 1.0 1.0",      "MATERIAL \"orange\" rgb 1.0 0.647 0.0",
    "MATERIAL \"brown\" rgb 0.647 0.165 0.165", "MATERIAL \"black\" rgb 0.0 0.0 0.0",
};
// Appended to every material line, so all colours share the same ambient, emission, specular,
// shininess and transparency values.
const char* const MaterialTail = "  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.5 0.5 0.5  shi 10  trans 0";

// The model goes to a work file beside its target and takes the target's name only when
// complete, so a failed write never leaves a half model or destroys the previous one.
class ModelFile {
 public:
  explicit ModelFile(const std::filesystem::path& path) : path_(path), work_(path) {
    // The work name is the target plus ".tmp~" and the process id, in the same directory, so the
    // final rename stays within one directory and two processes writing the same target use
    // different work files.
    work_ += ".tmp~" + std::to_string(::getpid());
    // O_TRUNC empties a leftover work file of the same name, so no stale bytes remain after the
    // new model.
    fd_ = ::open(work_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) throw RunError("Cannot create " + path_.string() + ": " + std::strerror(errno));
    buffer_.reserve(FlushSize + 4096);
  }
  // Without a Commit, which is the case after any exception during writing, the work file is
  // closed and deleted and the target keeps its previous contents.
  ~ModelFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(work_.c_str());
  }
  // Copies would close the same descriptor twice and delete the work file under the other copy.
  ModelFile(const ModelFile&) = delete;
  ModelFile& operator=(const ModelFile&) = delete;

  // Callers append pieces of a line here and must finish the line with EndLine or Line, because
  // the flush check runs only there.
  std::string& Text() { return buffer_; }
  void EndLine() {
    buffer_ += '\n';
    if (buffer_.size() >= FlushSize) Flush();
  }
  void Line(std::string_view text) {
    buffer_ += text;
    EndLine();
  }
  void WholeNumberLine(std::string_view key, double value) {
    buffer_ += key;
    AppendNum(buffer_, 1, 0, value);
    EndLine();
  }
  // Flush, close and rename run in that order, so a write error reported only at close still stops
  // the rename. fd_ is cleared before close so the destructor never closes it again, and
  // committed_ is set only after a successful rename, so a failed rename still deletes the work
  // file.
  void Commit() {
    Flush();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    if (std::rename(work_.c_str(), path_.c_str()) != 0) Fail(errno);
    committed_ = true;
  }

 private:
  // write may accept fewer bytes than offered, so the loop advances by n until everything is
  // written. EINTR is retried, and any other error throws with the buffer left uncleared.
  void Flush() {
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(errno);
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }
  [[noreturn]] void Fail(int err) { throw RunError("Cannot write " + path_.string() + ": " + std::strerror(err)); }

  std::filesystem::path path_;
  std::filesystem::path work_;
  int fd_ = -1;
  bool committed_ = false;
  std::string buffer_;
};

// Where a vertex lies in the model: metres east and north of the margin's south-west corner.
class ModelFrame {
 public:
  explicit ModelFrame(const RunGeometry& geo) : west_(geo.MarginWest), south_(geo.MarginSouth) {
    // One metres-per-degree pair, taken at the area's middle latitude, scales the whole tile. The
    // origin is the margin's corner, not the area's.
    const auto [lonMetres, latMetres] = MetersPerDegree((geo.AreaNorth + geo.AreaSouth) / 2);
    lonMetres_ = lonMetres;
    latMetres_ = latMetres;
  }
  // "X Y Z": Z is the height plus offset, or missingZ as a whole number for a missing height.
  void VertexLine(ModelFile& file, const PointRow& row, double offset, double missingZ) const {
    std::string& out = file.Text();
    AppendNum(out, CoordWidth, CoordDecimals, (row[Lon].Value() - west_) * lonMetres_);
    out += ' ';
    AppendNum(out, CoordWidth, CoordDecimals, (row[Lat].Value() - south_) * latMetres_);
    out += ' ';
    const double height = row[Elevation].Value();
    // The height is compared exactly with the sentinel. A missing height is written as missingZ,
    // which every caller here sets to the layer's offset, so missing points lie flat on that
    // layer's plane.
    if (height == NoElevation) {
      AppendNum(out, 1, 0, missingZ);
    } else {
      AppendNum(out, CoordWidth, CoordDecimals, height + offset);
    }
    file.EndLine();
  }

 private:
  double west_, south_;
  double lonMetres_ = 0, latMetres_ = 0;
};

// One debug layer: its object name, its vertical offset and its material index into AC3DMaterials.
struct DebugLayer {
  const char* name;
  double offset;  // metres added to every height; also where a missing height is drawn
  int material;
};

// One debug object over the vertex rows that pass keep.
template <class Rows, class Keep>
void WriteDebugObject(ModelFile& file, const ModelFrame& frame, const DebugLayer& layer, const Rows& rows,
                      Keep keep) {
  // rows is called twice, once to count and once to write, because numvert must come before the
  // vertices. It must therefore visit the same rows in the same order both times, and keep must
  // give the same answer each time.
  std::size_t count = 0;
  rows([&](const PointRow& row) { count += keep(row) ? 1 : 0; });
  file.Line("OBJECT poly");
  file.Line(std::string("name \"") + layer.name + "\"");
  file.WholeNumberLine("numvert ", static_cast<double>(count));
  rows([&](const PointRow& row) {
    if (keep(row)) frame.VertexLine(file, row, layer.offset, layer.offset);
  });
  // Leftover vertices form no surface: 8 kept rows give 2 surfaces, and vertices 6 and 7 are
  // listed but never referenced.
  const std::size_t surfaces = count / 3;
  file.WholeNumberLine("numsurf ", static_cast<double>(surfaces));
  const std::string material = "mat " + FmtNum(1, 0, layer.material);
  // Surface t refers to vertices 3t, 3t+1 and 3t+2 with fixed texture coordinates (1,0), (0,1) and
  // (1,1); for example, t = 2 uses 6, 7 and 8.
  for (std::size_t t = 0; t < surfaces; ++t) {
    const double j = static_cast<double>(3 * t);
    file.Line("SURF 0x20");
    file.Line(material);
    file.Line("refs 3");
    AppendNum(file.Text(), 1, 0, j);
    file.Line(" 1 0");
    AppendNum(file.Text(), 1, 0, j + 1);
    file.Line(" 0 1");
    AppendNum(file.Text(), 1, 0, j + 2);
    file.Line(" 1 1");
  }
  file.Line("kids 0");
}

// Writes the five objects counted by the "+5" in the world's kids line. Their offsets of -6000,
// -3000, 0, 3000 and debugLift stack the layers 3000 m apart.
void WriteDebugObjects(ModelFile& file, const ModelFrame& frame, const TileMesh& tile, double debugLift) {
  const auto every = [](const PointRow&) { return true; };
  // table wraps a PointTable as a visitor that calls visit on each row. It holds the table by
  // reference, and each wrapper is used only inside the call that creates it.
  const auto table = [](const PointTable& t) {
    return [&t](auto visit) {
      for (const PointRow& row : t) visit(row);
    };
  };
  WriteDebugObject(file, frame, {"PlanePoints", -6000, 3}, table(tile.PlanePoints), every);
  WriteDebugObject(file, frame, {"BadTris", -3000, 8}, table(tile.BadTris), every);
  // Rows that IsImageMarker accepts are neither counted nor written, so only real vertices enter
  // this layer.
  WriteDebugObject(file, frame, {"NewGoodTris", 0, 4}, table(tile.NewGoodTris),
                   [](const PointRow& row) { return !IsImageMarker(row); });
  WriteDebugObject(
      file, frame, {"BadEdgeTris", 3000, 1},
      [&tile](auto visit) {
        for (const BadEdgeTriangle& triangle : tile.BadEdgeTris)
          for (const PointRow& vertex : triangle) visit(vertex);
      },
      every);
  WriteDebugObject(
      file, frame, {"GoodEdgeTris", debugLift, 7},
      [&tile](auto visit) {
        // Slots whose longitude is NoValue are empty and are left out of both the count and the
        // vertices.
        for (const GoodEdgeEntry& entry : tile.GoodEdgeTris)
          for (const PointRow& slot : entry) visit(slot);
      },
      [](const PointRow& slot) { return slot[Lon].Value() != NoValue; });
}

void WriteImageObject(ModelFile& file, const ModelFrame& frame, const Run& run, const TileMesh& tile,
                      const GroupRows& group, int column, int row, double debugLift) {
  // The object covers rows [group.begin, group.end) of FinalGoodTris. An empty range gives numvert
  // 0 and no surfaces.
  const PointTable& rows = tile.FinalGoodTris;
  const std::size_t begin = group.begin, end = group.end;
  const std::size_t count = end - begin;

  file.Line("OBJECT poly");
  // Names are 1-based: column 0, row 1 gives "Image_1_2".
  file.Line("name \"Image_" + FmtNum(1, 0, column + 1) + "_" + FmtNum(1, 0, row + 1) + "\"");
  file.Line("texture " + TextureName(run.params, run.geo, column, row, run.flags.SingleImageDebug));
  file.WholeNumberLine("numvert ", static_cast<double>(count));
  // Both the lift and the height of missing points are debugLift, so outside debug mode a missing
  // height is written as 0.
  for (std::size_t i = begin; i < end; ++i) frame.VertexLine(file, rows[i], debugLift, debugLift);
  const std::size_t surfaces = count / 3;
  file.WholeNumberLine("numsurf ", static_cast<double>(surfaces));
  for (std::size_t t = 0; t < surfaces; ++t) {
    file.Line("SURF 0x20");
    file.Line("mat 0");
    file.Line("refs 3");
    // Vertex references count from 0 within this object, but S and T come from rows[begin + k].
    // With begin = 30 and t = 1, the references 3, 4 and 5 take their texture coordinates from
    // rows 33 to 35.
    for (std::size_t k = 3 * t; k < 3 * t + 3; ++k) {
      std::string& out = file.Text();
      AppendNum(out, 1, 0, static_cast<double>(k));
      out += ' ';
      rows[begin + k][S].AppendTo(out);
      out += ' ';
      rows[begin + k][T].AppendTo(out);
      file.EndLine();
    }
  }
  file.Line("kids 0 ");
}

}  // namespace

void WriteAC3DModel(const Run& run, const TileMesh& tile, const std::filesystem::path& path) {
  const RunGeometry& geo = run.geo;
  const bool debug = run.flags.DebugOutput;
  // In debug mode the images are lifted by 6000, the same offset as the GoodEdgeTris layer and
  // above the other four layers.
  const double debugLift = debug ? 6000 : 0;
  const ModelFrame frame(geo);
  // The work file is created before any text, so a failure anywhere below deletes it and leaves
  // the target as it was.
  ModelFile file(path);

  file.Line("AC3Db");
  for (const char* material : AC3DMaterials) file.Line(std::string(material) + MaterialTail);
  file.Line("OBJECT world");
  // The product is taken in double, so it cannot overflow int. A grid of 3 × 2 images in debug
  // mode gives kids 11.
  const double images = static_cast<double>(geo.NumLonImages) * geo.NumLatImages;
  file.WholeNumberLine("kids ", images + (debug ? 5 : 0));
  if (debug) WriteDebugObjects(file, frame, tile, debugLift);
  // groups is indexed without a bounds check, so FindImageGroups must return NumLonImages ×
  // NumLatImages entries in row-major order.
  const std::vector<GroupRows> groups =
      FindImageGroups(tile.FinalGoodTris, geo.NumLonImages, geo.NumLatImages);
  for (int row = 0; row < geo.NumLatImages; ++row)
    for (int column = 0; column < geo.NumLonImages; ++column)
      WriteImageObject(file, frame, run, tile,
                       groups[static_cast<std::size_t>(row) * static_cast<std::size_t>(geo.NumLonImages) +
                              static_cast<std::size_t>(column)],
                       column, row, debugLift);
  // Without this call the destructor would delete the work file and no model would appear.
  file.Commit();
}

}  // namespace qvn
