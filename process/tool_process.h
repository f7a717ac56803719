#pragma once
// The run's one external-process object: starts DSFTool or 7-Zip from an argument
// vector (never a shell), standard streams on the null device, and waits for it.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace qvn {

class ToolProcess {
 public:
  virtual ~ToolProcess() = default;
  // Program first, then its arguments, each one word whatever it contains.
  virtual void SetCommandLine(std::vector<std::string> argv) = 0;
  // Starts the program and waits for its end; raises RunError when it cannot start.
  // Raises RunCancelled, having ended the program, when the stop flag is set meanwhile.
  virtual void Execute() = 0;
  // A flag that, once set, stops the running program and every later start; may be null.
  virtual void SetStopFlag(const std::atomic<bool>* /*stop*/) {}
  // Exit code of the program that ended last; a death by signal N gives -N (never 0).
  virtual int ExitStatus() const = 0;
  // The command line as quoted text, for logs and tests only.
  virtual std::string CommandLineText() const = 0;
};

// The host's process object for one run; the run driver owns and releases it.
std::unique_ptr<ToolProcess> MakeToolProcess();

// Quoted text of an argument vector: the program and every path word in double quotes,
// the tool's command word (the first argument) bare when it is a plain word.
std::string QuotedCommandLine(const std::vector<std::string>& argv);

}  // namespace qvn
