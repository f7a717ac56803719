#pragma once
// The worker thread of a run, with the synchronous callbacks through which it reaches
// the window.
#include <QThread>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "params/run.h"
#include "params/run_flags.h"
#include "params/run_host.h"

namespace qvn::app {

class RunWindow;

// A run's driver: the X-Plane run or the AC3D run.
using RunDriver = std::function<void(Run&)>;

// What a run takes from the window when it starts.
struct WorkerSettings {
  std::string RunMode;  // "xplane", "ac3d" or "batch"
  std::string BatchFileName;
  RunDriver xplaneDriver;
  RunDriver ac3dDriver;
  std::filesystem::path debugDir = ".";
  std::filesystem::path dataDir = ".";
};

class TMyThread : public QThread, public RunHost {
  Q_OBJECT

 public:
  // windowObject lives on the window's thread; window is its run side. Call start().
  TMyThread(QObject& windowObject, RunWindow& window, RunFlags& flags, WorkerSettings settings);

  // Fields carrying the callbacks' arguments; only the worker writes them.
  std::string Message;
  bool ShowAsStatus = false;
  std::int32_t ProgressPosition = 0;
  std::int32_t ProgressMax = 0;
  std::int32_t ProgressStep = 0;
  std::string JobFileName;

  void LogLine(const std::string& text, bool showAsStatus) override;
  void SetProgress(int position, int maximum, int step) override;
  void StepProgress() override;
  bool RunValidation(JobParameters& runParams, ToolPaths& runPaths) override;
  void LoadBatchJob(const std::string& jobFileName) override;

  const WorkerSettings& Settings() const { return settings_; }

 protected:
  // The body: Execute.
  void run() override;

 private:
  // Runs method on the window's thread and waits; an error it raises is raised here.
  void Synchronize(const std::function<void()>& method);
  void RunOne(const RunDriver& driver);

  QObject& windowObject_;
  RunWindow& window_;
  RunFlags& flags_;
  WorkerSettings settings_;
};

}  // namespace qvn::app
