#pragma once
// The main window's parameter controls as a plain model, so the coupled choices,
// Reset and the input file work without Qt. The window mirrors it in widgets:
// every user change goes through a setter, and onChanged tells the window to refresh.
#include <functional>
#include <string>

#include "params/job_parameters.h"

namespace qvn {

struct ParameterForm {
  JobParameters values;
  // Enabled states of the coupled check boxes.
  bool coverWaterEnabled = true;
  bool useOverlaysEnabled = true;
  bool haveLITEnabled = true;

  // Called after any value or enabled state changed (the window refreshes its widgets).
  std::function<void()> onChanged;
  // The Use Overlays change handler of the window: updates the overlay flag while no
  // run is active, otherwise gives the busy answer.
  std::function<void()> onUseOverlaysChange;

  // Setters run the change handlers exactly when the value actually changes.
  void SetMethod(const std::string& item);
  void SetImageryLatitude(const std::string& item);
  void SetLITonly(bool checked);
  void SetUseOverlays(bool checked);
  void SetCoverWater(bool checked);
  void SetLITtextures(bool checked);
  void SetNewBlock(bool checked);
};

}  // namespace qvn
