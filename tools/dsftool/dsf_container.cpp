// The stand-in's own DSF container: "XPLNEDSF", a version, the normalised text in two
// sections, the rasters, and the 16-byte MD5 digest of everything before it, the footer
// every DSF ends with.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dsftool.h"
#include "process/dsf_check.h"

namespace dsftool {
namespace {

// Written as the 8 bytes after the cookie; DecodeDSF answers kBadVersion for any other value.
constexpr std::uint32_t kVersion = 1;
// Result codes of the real converter's reader.
constexpr int kNoAtoms = 4;
constexpr int kBadCookie = 5;
constexpr int kBadVersion = 6;
constexpr int kBadChecksum = 14;

// The digest is the last 16 bytes of the container and covers every byte before it.
constexpr std::size_t kDigestSize = 16;

// Encodes v as 8 little-endian bytes; for example 1 becomes the byte 0x01 followed by seven zero
// bytes.
std::string U64Text(std::uint64_t v) {
  std::string out;
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  return out;
}

// Walks a little-endian byte view from the front. Each read first compares the request with the
// bytes still left, so a truncated input gives false rather than a read past the end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool U64(std::uint64_t& v) {
    if (bytes_.size() - pos_ < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 8;
    return true;
  }
  bool Block(std::string_view& out) {
    std::uint64_t n = 0;
    // The length is compared with the bytes remaining rather than with pos_ + n, so a huge length
    // read from damaged input cannot overflow the sum.
    if (!U64(n) || bytes_.size() - pos_ < n) return false;
    out = bytes_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  std::size_t Position() const { return pos_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

// The buffer holds the widest fixed-format double: about 309 integer digits for the largest finite
// value, plus sign, point and the 6 or 9 decimals used by the callers.
void AppendFixed(std::string& out, double value, int decimals) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  out.append(buf, r.ptr);
}

// Layout: cookie, version, head as a length-prefixed block, the body parts joined into one
// length-prefixed block, the raster count, three blocks per raster (name, header, data), then the
// digest.
std::string EncodeDSF(const DSFContent& content) {
  // The exact final size is reserved up front: 8 bytes per length or count field, 24 per raster
  // for its three lengths, plus the digest.
  std::size_t size = 8 + 8 + 8 + content.head.size() + 8 + 8 + kDigestSize;
  for (const std::string& part : content.body) size += part.size();
  for (const Raster& r : content.rasters) size += 24 + r.name.size() + r.header.size() + r.data.size();
  std::string out;
  out.reserve(size);
  out += "XPLNEDSF";
  out += U64Text(kVersion);
  auto block = [&](std::string_view bytes) {
    out += U64Text(bytes.size());
    out += bytes;
  };
  block(content.head);
  // The body parts are written back to back under a single length, so DecodeDSF sees them as one
  // view with no boundaries between sections.
  std::uint64_t bodySize = 0;
  for (const std::string& part : content.body) bodySize += part.size();
  out += U64Text(bodySize);
  for (const std::string& part : content.body) out += part;
  out += U64Text(content.rasters.size());
  for (const Raster& r : content.rasters) {
    block(r.name);
    block(r.header);
    block(r.data);
  }
  // The digest covers everything appended so far, from the cookie through the last raster.
  const auto digest = qvn::MD5Digest(out);
  out.append(digest.begin(), digest.end());
  return out;
}

int DecodeDSF(std::string_view bytes, DSFView& view) {
  if (bytes.size() < 8 || bytes.substr(0, 8) != "XPLNEDSF") return kBadCookie;
  Reader in(bytes.substr(8));
  std::uint64_t version = 0;
  if (!in.U64(version)) return kNoAtoms;
  if (version != kVersion) return kBadVersion;
  // The smallest container holds only the cookie, the version and the digest: 16 + 16 = 32 bytes.
  if (bytes.size() < 16 + kDigestSize) return kNoAtoms;
  const std::string_view checked = bytes.substr(0, bytes.size() - kDigestSize);
  const auto digest = qvn::MD5Digest(checked);
  if (!std::equal(digest.begin(), digest.end(), reinterpret_cast<const unsigned char*>(bytes.data() + checked.size())))
    return kBadChecksum;
  // Parsing is limited to the digest-checked range and starts after the cookie and version, so the
  // digest bytes are never read as data. The views stored in view point into the caller's bytes.
  Reader body(checked.substr(16));
  std::uint64_t rasterCount = 0;
  if (!body.Block(view.head) || !body.Block(view.body) || !body.U64(rasterCount)) return kNoAtoms;
  for (std::uint64_t i = 0; i < rasterCount; ++i) {
    DSFView::RasterView r;
    if (!body.Block(r.name) || !body.Block(r.header) || !body.Block(r.data)) return kNoAtoms;
    view.rasters.push_back(r);
  }
  // Any bytes left between the last raster and the digest make the container invalid.
  if (body.Position() != checked.size() - 16) return kNoAtoms;
  return 0;
}

// "-" reads descriptor 0 (standard input), which is left open afterwards.
std::string ReadInput(const std::string& path) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ToolError("cannot open " + path + ": " + std::strerror(errno));
  std::string data;
  struct stat st {};
  std::size_t size = 0;
  // A regular file is pre-sized to one byte more than its length, so a file of 64 KiB or more,
  // together with the final zero-length read, fits without growing the buffer.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) data.resize(static_cast<std::size_t>(st.st_size) + 1);
  for (;;) {
    // Grows by half plus 64 KiB whenever less than 64 KiB is free; for example, starting empty the
    // buffer goes to 65536 bytes, and once that fills it grows to 163840.
    if (data.size() - size < (1 << 16)) data.resize(data.size() + data.size() / 2 + (1 << 16));
    const ssize_t n = ::read(fd, data.data() + size, data.size() - size);
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      if (!standardInput) ::close(fd);
      throw ToolError("cannot read " + path + ": " + std::strerror(err));
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  // The buffer is cut back to the bytes actually read.
  data.resize(size);
  if (!standardInput) ::close(fd);
  return data;
}

namespace {

// Writes every piece to fd; returns 0 or the error number of the first failed write.
int WriteAll(int fd, const std::vector<std::string_view>& pieces) {
  // write may accept only part of a piece, so each piece is resumed from its offset until done.
  for (std::string_view bytes : pieces) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      done += static_cast<std::size_t>(n);
    }
  }
  return 0;
}

}  // namespace

void WriteOutput(const std::string& path, const std::vector<std::string_view>& pieces) {
  if (path == "-") {
    if (const int err = WriteAll(1, pieces); err != 0)
      throw ToolError("cannot write standard output: " + std::string(std::strerror(err)));
    return;
  }
  // Writes to a sibling temporary file and renames it over the target only after every write and
  // the close succeed. On any error the temporary file is removed and the target is left as it
  // was.
  const std::string tmp = path + ".dsftool-tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw ToolError("cannot create " + path + ": " + std::strerror(errno));
  int err = WriteAll(fd, pieces);
  // A close error is reported only when all writes succeeded, so the first error wins.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && std::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    throw ToolError("cannot write " + path + ": " + std::strerror(err));
  }
}

// Opens the target itself with truncation, so if a write fails the target is left empty or partly
// written. Standard output is written but not closed.
void WriteInPlace(const std::string& path, const std::vector<std::string_view>& pieces) {
  const bool standardOutput = path == "-";
  const int fd = standardOutput ? 1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw ToolError("cannot create " + path + ": " + std::strerror(errno));
  int err = WriteAll(fd, pieces);
  if (!standardOutput && ::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) throw ToolError("cannot write " + path + ": " + std::strerror(err));
}

}  // namespace dsftool
