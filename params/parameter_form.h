#pragma once
// The main window's parameter controls as a plain model, so the coupled choices,
// Reset and the input file work without Qt. The window mirrors it in widgets:
// every user change goes through a setter, and onChanged tells the window to refresh.
#include <functional>
#include <string>

#include "params/form_ui.h"
#include "params/job_parameters.h"
#include "params/run_flags.h"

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
  // A list setter ignores a text that is none of the list's items.
  void SetMethod(const std::string& item);
  void SetImageryLatitude(const std::string& item);
  void SetLITonly(bool checked);
  void SetUseOverlays(bool checked);
  void SetCoverWater(bool checked);
  void SetLITtextures(bool checked);
  void SetNewBlock(bool checked);
  // Sets an edit field, or a list to one of its items (Method and ImageryLatitude run
  // their handler as above); false when field is a list and text none of its items.
  bool SetField(std::string JobParameters::*field, const std::string& text);

 private:
  void MethodChange();
  void Changed();
};

// Brings every field but LITonly back to its reset value, in the order that lets the
// change handlers run; logs "Resetting form" and "Form reset".
void ResetForm(ParameterForm& form, FormUi& ui);

// Sets UseOverlaysFlag (and with it OverlayDigit) from the form's Use Overlays box.
void UpdateOverlayFlag(const ParameterForm& form, RunFlags& flags);

}  // namespace qvn
