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
#include "support/temp_folder.h"

namespace qvn::testing {

using LoggedLine = qvn::test::LoggedLine;

using TempFolder = qvn::test::TempFolder;

struct RecordedRun {
  qvn::test::RecordingHost host;
  RunFlags flags;
  Run run{host, flags};
};

}  // namespace qvn::testing
