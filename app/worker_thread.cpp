/*
 * Runs a job on its own Qt thread and sends every host callback to the window's thread through a
 * blocking queued call, so window code runs while the worker waits. The body resets the run flags,
 * picks a driver by mode, ends quietly on a cancel, and turns any other error into logged lines.
 * It always ends with the window's end handler. The thread object deletes itself once finished.
 */
#include "app/worker_thread.h"

#include <QMetaObject>

#include <exception>

#include "app/batch_run.h"
#include "app/error_lines.h"
#include "app/run_window.h"
#include "params/run_error.h"

namespace qvn::app {

TMyThread::TMyThread(QObject& windowObject, RunWindow& window, RunFlags& flags, WorkerSettings settings)
    : windowObject_(windowObject), window_(window), flags_(flags), settings_(std::move(settings)) {
  setStackSize(4194304);
  // After run returns, the object deletes itself, so no one may delete it or keep its address once
  // it has finished.
  connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TMyThread::Synchronize(const std::function<void()>& method) {
  std::exception_ptr error;
  auto call = [&] {
    // An exception must not escape into the window's event loop.
    try {
      method();
    } catch (...) {
      error = std::current_exception();
    }
  };
  // A blocking queued call onto one's own thread would wait for itself.
  if (QThread::currentThread() == windowObject_.thread()) {
    call();
  } else {
    QMetaObject::invokeMethod(&windowObject_, call, Qt::BlockingQueuedConnection);
  }
  // The error is raised again on the calling thread, so it leaves through the worker's own try
  // blocks.
  if (error) std::rethrow_exception(error);
}

void TMyThread::LogLine(const std::string& text, bool showAsStatus) {
  // The arguments go into fields that the lambda reads; the worker is blocked until the call is
  // done, so the fields cannot change underneath it.
  Message = text;
  ShowAsStatus = showAsStatus;
  Synchronize([this] { window_.AddLogLine(Message, ShowAsStatus); });
}

void TMyThread::SetProgress(int position, int maximum, int step) {
  ProgressPosition = position;
  ProgressMax = maximum;
  ProgressStep = step;
  Synchronize([this] { window_.ApplyProgress(ProgressPosition, ProgressMax, ProgressStep); });
}

void TMyThread::StepProgress() {
  Synchronize([this] { window_.StepProgressBar(); });
}

bool TMyThread::RunValidation(JobParameters& runParams, ToolPaths& runPaths) {
  bool ok = false;
  Synchronize([&] { ok = window_.RunValidation(runParams, runPaths); });
  // If the window's validation throws, this line is skipped and ValidationOK keeps its old value.
  flags_.ValidationOK = ok;
  return ok;
}

void TMyThread::LoadBatchJob(const std::string& jobFileName) {
  JobFileName = jobFileName;
  Synchronize([this] { window_.LoadBatchJob(JobFileName); });
}

void TMyThread::RunOne(const RunDriver& driver) {
  // Each call builds a fresh Run, so each batch job starts from the settings rather than from the
  // previous job's state.
  Run run(*this, flags_);
  run.RunMode = settings_.RunMode;
  run.debugDir = settings_.debugDir;
  run.dataDir = settings_.dataDir;
  driver(run);
}

void TMyThread::run() {
  try {
    SetProgress(0, 100, 1);
    msleep(100);
    flags_.CancelRequested = false;
    flags_.RunFailed = false;
    // Exit or a quit signal during the pause above must still stop this run; a Cancel
    // press then is forgotten, as before.
    if (flags_.QuitRequested) flags_.CancelRequested = true;
    // An unknown mode runs nothing but still reaches the end handler.
    const std::string& mode = settings_.RunMode;
    if (mode == "xplane") {
      RunOne(settings_.xplaneDriver);
    } else if (mode == "ac3d") {
      RunOne(settings_.ac3dDriver);
    } else if (mode == "batch") {
      RunBatch(settings_.BatchFileName, *this, flags_, [this] { RunOne(settings_.xplaneDriver); });
    }
  } catch (const RunCancelled&) {
    // Not a failure: the end handler reports the cancel.
  } catch (...) {
    flags_.RunFailed = true;
    try {
      LogErrorLines(*this, std::current_exception());
    } catch (...) {
    }
  }
  // The end handler is called on every path, and its errors are swallowed because nothing above
  // run() could catch them.
  try {
    Synchronize([this] { window_.TerminateThread(*this); });
  } catch (...) {
  }
}

}  // namespace qvn::app
