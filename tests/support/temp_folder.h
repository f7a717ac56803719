/*
 * Creates a uniquely named folder under the system temporary folder and removes it with everything
 * in it on destruction; copying is disabled so no two objects remove one folder.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed when the test ends.
#include <stdlib.h>

#include <cerrno>

#include <filesystem>
#include <string>
#include <system_error>

namespace qvn::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvn-test-XXXXXX").string();
    // mkdtemp fills in the six X characters in place, so the pattern string becomes the real path;
    // failure is raised with errno.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::filesystem::filesystem_error("mkdtemp", pattern, std::error_code(errno, std::generic_category()));
    path_ = pattern;
  }
  ~TempFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace qvn::test
