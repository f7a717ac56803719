/*
 * Tests ParameterForm's setters and their side effects. Each setter stores into form.values and
 * calls onChanged only when the value actually changes. Method and ImageryLatitude changes
 * recompute CoverWater and the enabled flags, LITonly checks and locks LITtextures, and a
 * UseOverlays change calls onUseOverlaysChange. CountingForm wires both callbacks to counters and
 * passes overlay changes to UpdateOverlayFlag, which keeps RunFlags in step. ResetForm must
 * restore the reset values, keep LITonly, log two lines and bring the overlay flag back.
 */
#include "params/parameter_form.h"

#include <gtest/gtest.h>

#include "form_test_support.h"

namespace qvn {
namespace {

using testing::FakeFormUi;
using testing::LoggedLine;

// A form that counts its callbacks and, like the idle window, updates the flag.
struct CountingForm {
  ParameterForm form;
  RunFlags flags;
  int changed = 0;
  int overlayChanges = 0;
  // The callbacks capture this, so a copy of a CountingForm would still count into the original
  // object.
  CountingForm() {
    form.onChanged = [this] { ++changed; };
    form.onUseOverlaysChange = [this] {
      ++overlayChanges;
      UpdateOverlayFlag(form, flags);
    };
  }
};

// Draped Poly checks and disables CoverWater and disables UseOverlays while leaving its check.
// Going back to New mesh unchecks CoverWater and enables both boxes.
TEST(ParameterForm, DrapedPolyChecksAndDisablesCoverWaterAndDisablesUseOverlays) {
  CountingForm f;
  f.form.SetUseOverlays(true);
  f.form.SetMethod("(2) Draped Poly");
  EXPECT_TRUE(f.form.values.CoverWater);
  EXPECT_FALSE(f.form.coverWaterEnabled);
  EXPECT_FALSE(f.form.useOverlaysEnabled);
  EXPECT_TRUE(f.form.values.UseOverlays);  // keeps its check

  f.form.SetMethod("(1) New mesh");
  EXPECT_FALSE(f.form.values.CoverWater);  // unchecked even though method 2 had checked it
  EXPECT_TRUE(f.form.coverWaterEnabled);
  EXPECT_TRUE(f.form.useOverlaysEnabled);
  EXPECT_TRUE(f.form.values.UseOverlays);
}

// A latitude change runs the method handler again. Setting coverWaterEnabled by hand shows that
// the handler recomputes it from the method.
TEST(ParameterForm, ImageryLatitudeChangeRunsTheMethodHandler) {
  CountingForm f;
  f.form.SetCoverWater(true);
  f.form.SetImageryLatitude("(2) Mercator");
  EXPECT_FALSE(f.form.values.CoverWater);  // method 1: the handler unchecks it

  f.form.SetMethod("(2) Draped Poly");
  f.form.coverWaterEnabled = true;  // only the handler may set it back
  f.form.SetImageryLatitude("(1) Linear");
  EXPECT_FALSE(f.form.coverWaterEnabled);
}

// Setting a value equal to the current one runs no handler, so the second SetUseOverlays(true)
// leaves overlayChanges at 1. With the flag on, OverlayDigit is "2".
TEST(ParameterForm, HandlersRunOnlyWhenTheValueChanges) {
  CountingForm f;
  f.form.SetCoverWater(true);
  const int before = f.changed;
  f.form.SetMethod("(1) New mesh");         // unchanged: no handler
  f.form.SetImageryLatitude("(1) Linear");  // unchanged
  f.form.SetUseOverlays(false);
  EXPECT_TRUE(f.form.values.CoverWater);
  EXPECT_EQ(f.changed, before);
  EXPECT_EQ(f.overlayChanges, 0);

  f.form.SetUseOverlays(true);
  f.form.SetUseOverlays(true);
  EXPECT_EQ(f.overlayChanges, 1);
  EXPECT_TRUE(f.flags.UseOverlaysFlag);
  EXPECT_EQ(f.flags.OverlayDigit(), "2");
}

// All six calls are real changes. The last counts only because SetLITonly(true) had already
// checked LITtextures.
TEST(ParameterForm, EveryChangeCallsOnChanged) {
  CountingForm f;
  f.form.SetField(&JobParameters::Scenery, "abc");
  f.form.SetField(&JobParameters::ImageSize, "256");
  f.form.SetMethod("(2) Draped Poly");
  f.form.SetLITonly(true);
  f.form.SetNewBlock(true);
  f.form.SetLITtextures(false);
  EXPECT_EQ(f.changed, 6);
}

// A list field rejects text that is not one of its items and returns false, leaving the value and
// the counter unchanged. Free-text fields such as LonWest take any text.
TEST(ParameterForm, ListsTakeOnlyTheirOwnItems) {
  CountingForm f;
  EXPECT_FALSE(f.form.SetField(&JobParameters::ImageType, "png"));
  EXPECT_FALSE(f.form.SetField(&JobParameters::Version, "12"));
  f.form.SetMethod("(3) Other");
  EXPECT_EQ(f.form.values.ImageType, "DDS");
  EXPECT_EQ(f.form.values.Version, "11");
  EXPECT_EQ(f.form.values.Method, "(1) New mesh");
  EXPECT_EQ(f.changed, 0);
  EXPECT_TRUE(f.form.SetField(&JobParameters::LonWest, "anything, 1"));
}

TEST(ParameterForm, LITonlyChecksAndLocksHaveLIT) {
  CountingForm f;
  f.form.SetLITonly(true);
  EXPECT_TRUE(f.form.values.LITtextures);
  EXPECT_FALSE(f.form.haveLITEnabled);
  f.form.SetLITonly(false);
  EXPECT_TRUE(f.form.values.LITtextures);  // keeps its check
  EXPECT_TRUE(f.form.haveLITEnabled);

  f.form.SetLITtextures(false);
  // An unchanged LITonly runs no handler, so the unchecked LITtextures stays unchecked.
  f.form.SetLITonly(false);  // unchanged: Have LIT stays as it is
  EXPECT_FALSE(f.form.values.LITtextures);
}

TEST(ResetForm, RestoresResetValuesAndKeepsLITonly) {
  CountingForm f;
  JobParameters& v = f.form.values;
  for (auto field : {&JobParameters::Scenery, &JobParameters::LonImages, &JobParameters::LatImages,
                     &JobParameters::XImageStart, &JobParameters::YImageStart, &JobParameters::NearLOD,
                     &JobParameters::FarLOD, &JobParameters::LonWest, &JobParameters::LonEast,
                     &JobParameters::LatSouth, &JobParameters::LatNorth})
    f.form.SetField(field, "7");
  f.form.SetField(&JobParameters::ImageSize, "64");
  f.form.SetField(&JobParameters::ImageType, "PNG");
  f.form.SetField(&JobParameters::CoordsType, "SOUTHWESTERN IMAGE");
  f.form.SetField(&JobParameters::Version, "9");
  f.form.SetField(&JobParameters::LayerGroup, "roads");
  f.form.SetField(&JobParameters::LayerOffset, "2");
  f.form.SetImageryLatitude("(2) Mercator");
  f.form.SetLITonly(true);
  f.form.SetNewBlock(true);
  f.form.SetUseOverlays(true);
  ASSERT_EQ(f.flags.OverlayDigit(), "2");

  FakeFormUi ui;
  ResetForm(f.form, ui);

  EXPECT_EQ(v.Scenery + v.LonImages + v.LatImages + v.LonWest + v.LonEast + v.LatSouth + v.LatNorth, "");
  EXPECT_EQ(v.XImageStart + "|" + v.YImageStart + "|" + v.NearLOD + "|" + v.FarLOD, "1|1|0.0|-1.0");
  EXPECT_EQ(v.ImageSize + "|" + v.ImageType + "|" + v.CoordsType + "|" + v.Version + "|" + v.Method + "|" +
                v.ImageryLatitude + "|" + v.LayerGroup + "|" + v.LayerOffset,
            "2048|DDS|ENTIRE AREA|11|(1) New mesh|(1) Linear|taxiways|-1");
  EXPECT_FALSE(v.CoverWater || v.LITtextures || v.NewBlock || v.UseOverlays);
  EXPECT_TRUE(v.LITonly);
  EXPECT_FALSE(f.form.haveLITEnabled);  // LIT only untouched, so Have LIT stays locked
  // One overlay change comes from the SetUseOverlays(true) above and one from the reset unchecking
  // it, which returns OverlayDigit to "1".
  EXPECT_EQ(f.overlayChanges, 2);
  EXPECT_EQ(f.flags.OverlayDigit(), "1");
  EXPECT_EQ(ui.log, (std::vector<LoggedLine>{{"Resetting form", false}, {"Form reset", true}}));
}

// Draped Poly had disabled both boxes, so the reset must enable them again and also clear the run
// flag.
TEST(ResetForm, DrapedPolyEndsWithBothBoxesEnabledAndUnchecked) {
  CountingForm f;
  f.form.SetUseOverlays(true);
  f.form.SetMethod("(2) Draped Poly");
  FakeFormUi ui;
  ResetForm(f.form, ui);
  EXPECT_TRUE(f.form.coverWaterEnabled);
  EXPECT_TRUE(f.form.useOverlaysEnabled);
  EXPECT_FALSE(f.form.values.CoverWater);
  EXPECT_FALSE(f.form.values.UseOverlays);
  EXPECT_FALSE(f.flags.UseOverlaysFlag);
}

}  // namespace
}  // namespace qvn
