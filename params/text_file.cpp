/*
 * Reads, splits and writes the system's text files with POSIX calls, turning each failure into a
 * RunError that names the file and the errno text. A read fills one buffer sized from the file's
 * length. WriteFileReplacing goes through a temporary file and a rename, so an existing file is
 * only replaced whole; WriteFile and AppendFile write in place.
 */
#include "params/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "params/run_error.h"

namespace qvn {
namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// Writes all of content to fd; returns errno on failure, 0 on success.
int WriteAll(int fd, std::string_view content) {
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    // write may store fewer bytes than asked, so the loop advances by what it took; an interrupted
    // call is simply retried.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

void WriteWithFlags(const std::filesystem::path& path, std::string_view content, int flags,
                    const char* what) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) throw RunError(std::string("Cannot ") + what + " " + path.string() + ": " + ErrnoText(errno));
  int err = WriteAll(fd, content);
  // close is still called after a failed write, and its error is reported only when the writes
  // succeeded, so the first error is the one raised.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) throw RunError("Cannot write " + path.string() + ": " + ErrnoText(err));
}

}  // namespace

bool ReadFileIfExists(const std::filesystem::path& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a missing file returns false; text has not been cleared yet at this point.
  if (fd < 0 && errno == ENOENT) return false;
  if (fd < 0) throw RunError("Cannot open " + path.string() + ": " + ErrnoText(errno));
  // Sized from the file's length up front: a tile's text is hundreds of MB.
  struct stat st {};
  std::size_t size = 0;
  text.clear();
  // One byte more than the length gives the end-of-file read room, so the buffer does not grow for
  // an unchanged regular file: a 100-byte file gets 101 bytes, reads 100, then reads 0.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) text.resize(static_cast<std::size_t>(st.st_size) + 1);
  for (;;) {
    // A full buffer grows by half its size plus 64 KiB, for files without a known length or files
    // that grew in the meantime.
    if (text.size() == size) text.resize(size + size / 2 + 65536);
    const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      throw RunError("Cannot read " + path.string() + ": " + ErrnoText(err));
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(size);
  return true;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::string text;
  if (!ReadFileIfExists(path, text)) throw RunError("Cannot open " + path.string() + ": " + ErrnoText(ENOENT));
  return text;
}

int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  // Other errors, such as an existing target, are returned as they are; only a system that does
  // not know the flag goes on to the fallback.
  if (err != EINVAL && err != ENOSYS) return err;
  // A file system without RENAME_NOREPLACE: a hard link fails on an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  // If the old name cannot be removed, the new link is removed again, so only from carries the
  // file.
  if (::unlink(from.c_str()) != 0) {
    const int unlinkErr = errno;
    ::unlink(to.c_str());
    return unlinkErr;
  }
  return 0;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  const std::size_t n = text.size();
  while (pos < n) {
    std::size_t end = pos;
    while (end < n && text[end] != '\n' && text[end] != '\r') ++end;
    lines.emplace_back(text.substr(pos, end - pos));
    // A CR directly followed by LF ends one line, so "a\r\n\nb" gives "a", "" and "b".
    if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ++end;
    pos = end + 1;
  }
  return lines;
}

void WriteFileReplacing(const std::filesystem::path& path, std::string_view content) {
  WriteFileReplacing(path, std::vector<std::string_view>{content});
}

void WriteFileReplacing(const std::filesystem::path& path, const std::vector<std::string_view>& pieces) {
  std::filesystem::path tmp = path;
  // The process id in the name keeps two processes that write the same path from sharing one
  // temporary file.
  tmp += ".tmp~";
  tmp += std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw RunError("Cannot create " + path.string() + ": " + ErrnoText(errno));
  int err = 0;
  for (std::size_t i = 0; i < pieces.size() && err == 0; ++i) err = WriteAll(fd, pieces[i]);
  // fsync comes before the rename, so the name is never moved onto data that is still unwritten.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && std::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  // On any failure the temporary file is removed and path keeps its old content.
  if (err != 0) {
    ::unlink(tmp.c_str());
    throw RunError("Cannot write " + path.string() + ": " + ErrnoText(err));
  }
}

void RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) throw RunError("Cannot write " + to.string() + ": " + ErrnoText(errno));
}

void WriteFile(const std::filesystem::path& path, std::string_view content) {
  WriteWithFlags(path, content, O_WRONLY | O_CREAT | O_TRUNC, "create");
}

void AppendFile(const std::filesystem::path& path, std::string_view content) {
  WriteWithFlags(path, content, O_WRONLY | O_CREAT | O_APPEND, "open");
}

std::string HostPath(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace qvn
