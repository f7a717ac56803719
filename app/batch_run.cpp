#include "app/batch_run.h"

#include "app/error_lines.h"
#include "params/run_error.h"
#include "params/text_file.h"

namespace qvn::app {

void RunBatch(const std::string& batchFileName, RunHost& host, RunFlags& flags,
              const std::function<void()>& runJob) {
  // A line is the path as it stands: nothing is trimmed.
  const std::vector<std::string> lines = SplitLines(ReadWholeFile(batchFileName));
  for (std::size_t i = 0; i < lines.size() && !flags.RunFailed && !flags.CancelRequested; ++i) {
    host.LoadBatchJob(lines[i]);
    try {
      runJob();
    } catch (const RunCancelled&) {
      // The whole batch ends here, as a cancel and not as a failure.
      throw;
    } catch (...) {
      flags.RunFailed = true;
      // An unattended batch must not stop without saying why.
      LogErrorLines(host, std::current_exception());
    }
  }
}

}  // namespace qvn::app
