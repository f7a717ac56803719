/*
 * Keeps the form's values and the enabled states of its coupled boxes in one model that the window
 * mirrors. A setter changes a value only when it differs, then calls Changed so onChanged can
 * refresh the widgets. The Method and ImageryLatitude lists first run MethodChange, which rewrites
 * CoverWater and both enabled states. ResetForm drives the same setters, so these handlers run as
 * they do during a user's edits.
 */
#include "params/parameter_form.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace qvn {
namespace {

// The items of the list that field holds; empty for an edit field.
std::span<const std::string_view> ItemsOf(std::string JobParameters::*field) {
  // A list field is recognised by its member pointer; every other string field of JobParameters
  // gets the empty span and accepts any text.
  if (field == &JobParameters::ImageSize) return ImageSizeItems;
  if (field == &JobParameters::ImageType) return ImageTypeItems;
  if (field == &JobParameters::CoordsType) return CoordsTypeItems;
  if (field == &JobParameters::Version) return VersionItems;
  if (field == &JobParameters::Method) return MethodItems;
  if (field == &JobParameters::ImageryLatitude) return ImageryLatitudeItems;
  if (field == &JobParameters::LayerGroup) return LayerGroupItems;
  if (field == &JobParameters::LayerOffset) return LayerOffsetItems;
  return {};
}

bool IsItem(std::span<const std::string_view> items, const std::string& text) {
  return std::find(items.begin(), items.end(), text) != items.end();
}

}  // namespace

void ParameterForm::Changed() {
  if (onChanged) onChanged();
}

// Draped polygons always cover the water and cannot be overlay patches.
void ParameterForm::MethodChange() {
  // Method 2 forces CoverWater on and locks both boxes; any other method clears CoverWater and
  // unlocks them.
  if (values.MethodNumber() == 2) {
    coverWaterEnabled = false;
    values.CoverWater = true;
    useOverlaysEnabled = false;
  } else {
    coverWaterEnabled = true;
    values.CoverWater = false;
    useOverlaysEnabled = true;
  }
}

bool ParameterForm::SetField(std::string JobParameters::*field, const std::string& text) {
  const auto items = ItemsOf(field);
  // Text that is not exactly one of the list's items is refused, and the value and handlers stay
  // untouched.
  if (!items.empty() && !IsItem(items, text)) return false;
  std::string& value = values.*field;
  // An unchanged value returns true without running handlers, so setting the same text again
  // causes no refresh.
  if (value == text) return true;
  value = text;
  // Both lists share one handler.
  if (field == &JobParameters::Method || field == &JobParameters::ImageryLatitude) MethodChange();
  Changed();
  return true;
}

void ParameterForm::SetMethod(const std::string& item) { SetField(&JobParameters::Method, item); }

void ParameterForm::SetImageryLatitude(const std::string& item) {
  SetField(&JobParameters::ImageryLatitude, item);
}

void ParameterForm::SetLITonly(bool checked) {
  if (values.LITonly == checked) return;
  values.LITonly = checked;
  // Checking LITonly also sets LITtextures and disables its box; unchecking only enables the box
  // again and keeps LITtextures as it is.
  if (checked) values.LITtextures = true;
  haveLITEnabled = !checked;
  Changed();
}

void ParameterForm::SetUseOverlays(bool checked) {
  if (values.UseOverlays == checked) return;
  values.UseOverlays = checked;
  Changed();
  // The window's handler runs after the value is stored and the refresh is done, so it reads the
  // new state.
  if (onUseOverlaysChange) onUseOverlaysChange();
}

void ParameterForm::SetCoverWater(bool checked) {
  if (values.CoverWater == checked) return;
  values.CoverWater = checked;
  Changed();
}

void ParameterForm::SetLITtextures(bool checked) {
  if (values.LITtextures == checked) return;
  values.LITtextures = checked;
  Changed();
}

void ParameterForm::SetNewBlock(bool checked) {
  if (values.NewBlock == checked) return;
  values.NewBlock = checked;
  Changed();
}

void ResetForm(ParameterForm& form, FormUi& ui) {
  ui.AddLogLine("Resetting form", false);
  // ResetValues derives the targets from the current values; LITonly is not among the fields set
  // below.
  const JobParameters reset = ResetValues(form.values);
  for (auto field : {&JobParameters::Scenery, &JobParameters::LonImages, &JobParameters::LatImages,
                     &JobParameters::XImageStart, &JobParameters::YImageStart, &JobParameters::NearLOD,
                     &JobParameters::FarLOD, &JobParameters::LonWest, &JobParameters::LonEast,
                     &JobParameters::LatNorth, &JobParameters::LatSouth, &JobParameters::ImageSize,
                     &JobParameters::ImageType, &JobParameters::CoordsType, &JobParameters::Method,
                     &JobParameters::ImageryLatitude, &JobParameters::Version, &JobParameters::LayerGroup,
                     &JobParameters::LayerOffset}) {
    // The lists come before the boxes. Setting Method runs MethodChange, which writes CoverWater
    // directly, and SetCoverWater below then brings it back to the reset value.
    form.SetField(field, reset.*field);
  }
  form.SetCoverWater(reset.CoverWater);
  form.SetLITtextures(reset.LITtextures);
  form.SetNewBlock(reset.NewBlock);
  // It comes last, so onUseOverlaysChange sees the rest of the form already reset.
  form.SetUseOverlays(reset.UseOverlays);
  ui.AddLogLine("Form reset", true);
}

// Copies the box's state; OverlayDigit then reads "2" when it is set and "1" when it is clear.
void UpdateOverlayFlag(const ParameterForm& form, RunFlags& flags) {
  flags.UseOverlaysFlag = form.values.UseOverlays;
}

}  // namespace qvn
