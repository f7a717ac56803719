#pragma once
// A batch: one X-Plane run per line of a batch file.
#include <functional>
#include <string>

#include "params/run_flags.h"
#include "params/run_host.h"

namespace qvn::app {

// Runs runJob once per line of the batch file, loading each line's input file first,
// while RunFailed and CancelRequested are clear. A job's error sets RunFailed and
// logs the error lines; an error reading the batch file or loading a job is raised, and
// so is a RunCancelled from a job.
void RunBatch(const std::string& batchFileName, RunHost& host, RunFlags& flags,
              const std::function<void()>& runJob);

}  // namespace qvn::app
