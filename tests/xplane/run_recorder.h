#pragma once
// A run wired to a host that records its log lines, over a fresh temporary folder.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "params/run.h"
#include "params/run_flags.h"
#include "params/run_host.h"

namespace qvn::testing {

struct LoggedLine {
  std::string text;
  bool status;
  bool operator==(const LoggedLine&) const = default;
};

class LogRecorder : public RunHost {
 public:
  void LogLine(const std::string& text, bool showAsStatus) override {
    lines.push_back({text, showAsStatus});
  }
  void SetProgress(int, int, int) override {}
  void StepProgress() override {}
  bool RunValidation(JobParameters&, ToolPaths&) override { return true; }
  void LoadBatchJob(const std::string&) override {}

  std::vector<LoggedLine> lines;
};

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
  LogRecorder host;
  RunFlags flags;
  Run run{host, flags};
};

}  // namespace qvn::testing
