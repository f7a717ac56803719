/*
 * Tests RunBatch, which reads a list file and, for each line, calls the host's LoadBatchJob and
 * then the job callback, stopping on a cancel flag or on a RunError. RecordingHost puts loads,
 * runs and log lines into one events list, so each test checks their interleaving with a single
 * comparison. The fixture writes the list into a fresh TempDir and counts jobs, so a job body can
 * act on a given job number.
 */
#include "app/batch_run.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "app/error_lines.h"
#include "params/run_error.h"

namespace qvn::app {
namespace {

using testing::TempDir;
using testing::WriteText;

// Records the batch's callbacks in one list, in call order.
class RecordingHost : public RunHost {
 public:
  // Both LogLine and LoadBatchJob append here, with the prefixes "status:", "log:" and "load:",
  // and the job adds "run", so the order of all callbacks shows in one list.
  std::vector<std::string> events;
  void LogLine(const std::string& text, bool showAsStatus) override {
    events.push_back((showAsStatus ? "status:" : "log:") + text);
  }
  void SetProgress(int, int, int) override {}
  void StepProgress() override {}
  bool RunValidation(JobParameters&, ToolPaths&) override { return true; }
  void LoadBatchJob(const std::string& jobFileName) override { events.push_back("load:" + jobFileName); }
};

// The two lines RunBatch logs ahead of a failed job's own error text, in the prefixed form
// RecordingHost stores.
const std::string ErrorLine = "status:An error occurred! See Messages for more info.";
const std::string SupportLine =
    "log:Please send this log to \"support@quorvane.example\" with the subject \"QVN error log\" so this "
    "problem can be analyzed and fixed.";

struct BatchRunTest : ::testing::Test {
  TempDir dir;
  RecordingHost host;
  RunFlags flags;
  int jobs = 0;

  std::string Batch(const std::string& text) {
    const auto path = dir.path() / "batch.txt";
    WriteText(path, text);
    return path.string();
  }
  // The returned function raises jobs before body runs, so body sees 1 for the first job and 2 for
  // the second; the error test throws at 2, after b has loaded and run.
  std::function<void()> Job(std::function<void(int)> body = {}) {
    return [this, body] {
      ++jobs;
      host.events.push_back("run");
      if (body) body(jobs);
    };
  }
};

TEST_F(BatchRunTest, EveryLineIsLoadedAsItStandsThenRun) {
  // Lines split on "\r\n", a lone "\r" or "\n", and their spaces are kept, so " a.txt" and "b.txt
  // " load unchanged.
  RunBatch(Batch(" a.txt\r\nb.txt \rc.txt\n"), host, flags, Job());
  EXPECT_EQ(host.events, (std::vector<std::string>{"load: a.txt", "run", "load:b.txt ", "run", "load:c.txt", "run"}));
}

// The blank line after the final newline counts as a job with an empty name, so the job runs a
// second time.
TEST_F(BatchRunTest, AnExtraEmptyLineRunsTheLastJobAgain) {
  RunBatch(Batch("a.txt\n\n"), host, flags, Job());
  EXPECT_EQ(host.events, (std::vector<std::string>{"load:a.txt", "run", "load:", "run"}));
}

TEST_F(BatchRunTest, AnEmptyBatchFileRunsNothingAndLogsNothing) {
  RunBatch(Batch(""), host, flags, Job());
  EXPECT_TRUE(host.events.empty());
}

TEST_F(BatchRunTest, AJobErrorEndsTheBatchWithTheErrorLines) {
  RunBatch(Batch("a\nb\nc\n"), host, flags, Job([](int job) {
             if (job == 2) throw RunError("Cannot write file /x/b.dsf");
           }));
  EXPECT_TRUE(flags.RunFailed);
  EXPECT_EQ(host.events, (std::vector<std::string>{"load:a", "run", "load:b", "run", ErrorLine, SupportLine,
                                                   "log:Cannot write file /x/b.dsf"}));
}

TEST_F(BatchRunTest, ACancelEndsTheBatchAfterTheCurrentJob) {
  // The flag is checked between jobs, so setting it in the first job keeps b and c from loading at
  // all.
  RunBatch(Batch("a\nb\nc\n"), host, flags, Job([this](int) { flags.CancelRequested = true; }));
  EXPECT_EQ(host.events, (std::vector<std::string>{"load:a", "run"}));
}

TEST_F(BatchRunTest, AMissingBatchFileIsRaisedBeforeAnyJob) {
  EXPECT_THROW(RunBatch((dir.path() / "none.txt").string(), host, flags, Job()), RunError);
  EXPECT_EQ(jobs, 0);
}

// The load comes before the job callback, so a throwing load leaves jobs at 0, and its error
// leaves RunBatch instead of becoming error lines.
TEST_F(BatchRunTest, AnErrorLoadingAJobIsRaised) {
  class FailingLoad : public RecordingHost {
    void LoadBatchJob(const std::string&) override { throw RunError("Cannot read file x"); }
  } failing;
  EXPECT_THROW(RunBatch(Batch("a\n"), failing, flags, Job()), RunError);
  EXPECT_EQ(jobs, 0);
}

}  // namespace
}  // namespace qvn::app
