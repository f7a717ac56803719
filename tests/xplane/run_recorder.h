#pragma once
// A run wired to a recording host, and a fresh temporary folder per test.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "params/run.h"
#include "params/run_flags.h"
#include "params/run_host.h"
#include "support/recording_host.h"

namespace qvn::testing {

using LoggedLine = qvn::test::LoggedLine;

// A fresh folder under the system's temporary folder, removed when the test ends.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvn-xplane-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct RecordedRun {
  qvn::test::RecordingHost host;
  RunFlags flags;
  Run run{host, flags};
};

}  // namespace qvn::testing
