#pragma once
#include <atomic>
#include <string>

namespace qvn {

// Process-wide run flags: single Booleans read and written whole, without locks.
struct RunFlags {
  std::atomic<bool> CancelRequested{false};
  std::atomic<bool> RunFailed{false};
  std::atomic<bool> ValidationOK{false};
  std::atomic<bool> AllDSFFound{false};
  std::atomic<bool> SingleImageDebug{false};
  std::atomic<bool> DebugOutput{false};
  std::atomic<bool> UseOverlaysFlag{false};
  // The program is to end (Exit, closing the main window, a quit signal); never cleared,
  // so a run that starts or goes on after it is cancelled.
  std::atomic<bool> QuitRequested{false};

  // The patch-flags word of the patches the new-mesh writer adds.
  std::string OverlayDigit() const { return UseOverlaysFlag ? "2" : "1"; }
};

}  // namespace qvn
