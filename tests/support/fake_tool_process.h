#pragma once
// A ToolProcess that runs nothing: it records each command line, keeps a copy of the
// text file handed to "-text2dsf" (writing a small whole DSF for it when it succeeds) and
// answers a set exit status. Like the real one, it raises RunCancelled instead once its
// stop flag is set.
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "params/run_error.h"
#include "params/text_file.h"
#include "process/dsf_check.h"
#include "process/tool_process.h"

namespace qvn::testing {

struct FakeToolLog {
  std::vector<std::vector<std::string>> commands;
  std::vector<std::string> texts;  // the text files as they stood when the tool ran
  int exitStatus = 0;
  int released = 0;
};

class FakeToolProcess : public ToolProcess {
 public:
  explicit FakeToolProcess(FakeToolLog& log) : log_(log) {}
  ~FakeToolProcess() override { ++log_.released; }
  void SetCommandLine(std::vector<std::string> argv) override { argv_ = std::move(argv); }
  void SetStopFlag(const std::atomic<bool>* stop) override { stop_ = stop; }
  void Execute() override {
    if (stop_ && *stop_) throw RunCancelled();
    log_.commands.push_back(argv_);
    if (argv_.size() == 4 && argv_[1] == "-text2dsf") {
      log_.texts.push_back(ReadWholeFile(argv_[2]));
      // A converter that succeeds leaves a whole DSF: its magic, and the digest of the bytes before it.
      if (log_.exitStatus == 0) {
        std::string dsf = "XPLNEDSF\x01\x00\x00\x00";
        const auto digest = MD5Digest(dsf);
        dsf.append(reinterpret_cast<const char*>(digest.data()), digest.size());
        WriteFile(argv_[3], dsf);
      }
    }
  }
  int ExitStatus() const override { return log_.exitStatus; }
  std::string CommandLineText() const override { return {}; }

 private:
  FakeToolLog& log_;
  std::vector<std::string> argv_;
  const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace qvn::testing
