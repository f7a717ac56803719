#include "process/work_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "params/run_error.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view WorkMark = ".work-";
constexpr std::size_t RandomLength = 6;  // what mkdtemp puts in place of "XXXXXX"

bool IsWorkFolderName(const std::string& fileName, const std::string& name) {
  if (fileName.size() != name.size() + WorkMark.size() + RandomLength) return false;
  if (fileName.compare(0, name.size(), name) != 0) return false;
  return fileName.compare(name.size(), WorkMark.size(), WorkMark) == 0;
}

int OpenFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW); }

}  // namespace

WorkFolder::WorkFolder(const fs::path& parent, const std::string& name) {
  std::string pattern = (parent / (name + std::string(WorkMark))).string() + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    throw RunError("Cannot create a work folder in " + parent.string() + ": " + std::strerror(errno));
  path_ = std::move(pattern);
  // The lock tells a later run that this folder is in use; the system drops it when the
  // program ends in any way, so a killed run's folder is free to remove.
  lockFd_ = OpenFolder(path_);
  if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (lockFd_ >= 0) ::close(lockFd_);
    std::error_code ec;
    fs::remove_all(path_, ec);
    throw RunError("Cannot lock the work folder " + path_ + ": " + std::strerror(err));
  }
}

WorkFolder::~WorkFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
  ::close(lockFd_);
}

void RemoveLeftoverWorkFolders(const fs::path& parent, const std::string& name) {
  std::error_code ec;
  fs::directory_iterator it(parent.empty() ? fs::path(".") : parent, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string fileName = it->path().filename().string();
    if (!IsWorkFolderName(fileName, name)) continue;
    std::error_code statEc;
    if (!it->is_directory(statEc) || it->is_symlink(statEc)) continue;
    const std::string path = it->path().string();
    const int fd = OpenFolder(path);
    if (fd < 0) continue;
    // A folder still locked belongs to a run in progress, in this program or another.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(path, statEc);
    ::close(fd);
  }
}

fs::path SourceWorkParent() {
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec);
  if (ec || dir.empty()) dir = "/tmp";
  return dir;
}

}  // namespace qvn
