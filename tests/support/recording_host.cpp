/*
 * Records each host call into public vectors in call order, so tests can compare them whole, and
 * answers validation from fields the test sets beforehand.
 */
#include "support/recording_host.h"

namespace qvn::test {

void RecordingHost::LogLine(const std::string& text, bool showAsStatus) {
  lines.push_back({text, showAsStatus});
}

void RecordingHost::SetProgress(int position, int maximum, int step) {
  progress.push_back({ProgressCall::Set, position, maximum, step});
}

// A Step entry keeps its numbers at zero, so tests compare it with a plain {ProgressCall::Step}.
void RecordingHost::StepProgress() { progress.push_back({ProgressCall::Step}); }

// Counts every call; only when validation passes does it overwrite the caller's parameters and
// paths, so on false they stay untouched.
bool RecordingHost::RunValidation(JobParameters& runParams, ToolPaths& runPaths) {
  ++validationCalls;
  if (validationResult) {
    runParams = params;
    runPaths = paths;
  }
  return validationResult;
}

void RecordingHost::LoadBatchJob(const std::string& jobFileName) { loadedJobs.push_back(jobFileName); }

std::vector<std::string> RecordingHost::Texts() const {
  std::vector<std::string> texts;
  for (const LoggedLine& line : lines) texts.push_back(line.text);
  return texts;
}

}  // namespace qvn::test
