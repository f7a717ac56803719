/*
 * Runs external tools through the process object that a ToolProcessScope placed in the run, and
 * checks DSFTool's output.
 */
#include "process/tool_process_scope.h"

#include "params/num_text.h"
#include "process/dsf_check.h"
#include "process/tool_commands.h"

namespace qvn {

int RunTool(Run& run, std::vector<std::string> argv) {
  if (run.toolProcess == nullptr) throw RunError("No external-process object to run " + argv.front());
  run.toolProcess->SetCommandLine(std::move(argv));
  run.toolProcess->Execute();
  return run.toolProcess->ExitStatus();
}

std::string TextToDSFFault(Run& run, const std::string& text, const std::string& dsf) {
  const int status = RunTool(run, TextToDSFCommand(run.paths.DSFToolPath, text, dsf));
  // A nonzero status, negative for a death by signal, is reported without looking at the file.
  if (status != 0) return "DSFTool exited with status " + FmtNum(1, 0, status);
  return DSFFileFault(dsf);
}

}  // namespace qvn
