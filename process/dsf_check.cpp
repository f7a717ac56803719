/*
 * Checks that a DSF file is whole by reading it once, comparing its first bytes with the DSF magic
 * and its last 16 bytes with the MD5 digest of everything before them. MD5Stream wraps an OpenSSL
 * EVP context that is fed piece by piece. FileHandle closes the descriptor on every return path,
 * so the early returns in DSFFileFault leave no descriptor open.
 */
#include "process/dsf_check.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "params/run_error.h"

namespace qvn {
namespace {

constexpr std::string_view kDSFMagic = "XPLNEDSF";
constexpr std::size_t kDigestSize = 16;

// One MD5 computation through OpenSSL's EVP interface, fed in pieces.
class MD5Stream {
 public:
  MD5Stream() : ctx_(EVP_MD_CTX_new()) {
    if (ctx_ == nullptr) throw std::bad_alloc();
    // The destructor does not run when the constructor throws, so the context is freed here.
    if (EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr) != 1) {
      EVP_MD_CTX_free(ctx_);
      throw RunError("Cannot compute an MD5 digest: OpenSSL does not provide MD5 here");
    }
  }
  ~MD5Stream() { EVP_MD_CTX_free(ctx_); }
  MD5Stream(const MD5Stream&) = delete;
  MD5Stream& operator=(const MD5Stream&) = delete;

  void Add(std::string_view bytes) {
    if (!bytes.empty() && EVP_DigestUpdate(ctx_, bytes.data(), bytes.size()) != 1)
      throw RunError("Cannot compute an MD5 digest");
  }
  std::array<unsigned char, kDigestSize> Finish() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx_, out.data(), &size) != 1 || size != kDigestSize)
      throw RunError("Cannot compute an MD5 digest");
    std::array<unsigned char, kDigestSize> digest{};
    std::copy_n(out.begin(), kDigestSize, digest.begin());
    return digest;
  }

 private:
  EVP_MD_CTX* ctx_;
};

// Owns one descriptor; a negative one, from a failed open, is never closed.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::array<unsigned char, 16> MD5Digest(std::string_view bytes) {
  MD5Stream md5;
  md5.Add(bytes);
  return md5.Finish();
}

std::string DSFFileFault(const std::string& path) {
  // Non-blocking, so that a FIFO under the name cannot stall the check before fstat sees it.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) {
    if (errno == ENOENT) return path + " does not exist";
    return path + " cannot be read: " + std::strerror(errno);
  }
  struct stat st {};
  if (::fstat(file.Get(), &st) != 0) return path + " cannot be read: " + std::strerror(errno);
  // Directories, FIFOs and devices are refused before any read.
  if (!S_ISREG(st.st_mode)) return path + " is not a file";

  // Streams the file through the digest, holding back the last 16 bytes read: at the end
  // they are the footer.
  MD5Stream md5;
  std::string head;
  // Room for the 16 held-back bytes in front of each 64 KiB read.
  std::vector<char> buffer(kDigestSize + (1 << 16));
  std::size_t held = 0;
  std::uint64_t size = 0;
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer.data() + held, buffer.size() - held);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return path + " cannot be read: " + std::strerror(errno);
    if (n == 0) break;
    size += static_cast<std::uint64_t>(n);
    // Collects up to the magic's length across reads, so a short first read still fills it.
    if (head.size() < kDSFMagic.size())
      head.append(buffer.data() + held,
                  std::min<std::size_t>(kDSFMagic.size() - head.size(), static_cast<std::size_t>(n)));
    const std::size_t total = held + static_cast<std::size_t>(n);
    if (total > kDigestSize) {
      // Example: 16 held bytes and a read of 100 give a total of 116; the first 100 bytes go to
      // the digest and the last 16 move to the front.
      md5.Add(std::string_view(buffer.data(), total - kDigestSize));
      std::memmove(buffer.data(), buffer.data() + total - kDigestSize, kDigestSize);
      held = kDigestSize;
    } else {
      held = total;
    }
  }

  if (head.empty()) return path + " is empty";
  // A file shorter than the magic but matching its start passes here and is caught by the size
  // rule.
  if (!kDSFMagic.starts_with(head)) return path + " is not a DSF file";
  if (size < kDSFMagic.size() + kDigestSize) return path + " is cut short";
  const auto digest = md5.Finish();
  // Since size is at least 24, held is 16 and the buffer's front holds the file's last 16 bytes.
  if (!std::equal(digest.begin(), digest.end(), reinterpret_cast<const unsigned char*>(buffer.data())))
    return path + " is cut short or damaged: its checksum does not match";
  return {};
}

}  // namespace qvn
