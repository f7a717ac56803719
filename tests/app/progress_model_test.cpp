/*
 * Checks that ProgressModel keeps its position between 0 and its maximum. Set clamps the new
 * position to the maximum already in force, then applies the new maximum and clamps again. Step
 * adds the step size and saturates at either end.
 */
#include "app/progress_model.h"

#include <gtest/gtest.h>

#include <climits>

namespace qvn::app {
namespace {

struct Case {
  int startPos, startMax;
  int pos, max, step;
  int wantPos, wantMax;
};

TEST(ProgressModel, SetCutsThePositionAfterEachChange) {
  const Case cases[] = {
      {0, 100, 0, 100, 1, 0, 100},
      {0, 100, 50, 200, 1, 50, 200},
      // Above the old maximum: cut to it before the new maximum applies.
      {0, 100, 150, 200, 1, 100, 200},
      // A new maximum below the position cuts the position.
      {0, 100, 80, 40, 1, 40, 40},
      {0, 100, -5, 100, 1, 0, 100},
      {0, 100, 10, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    ProgressModel model;
    model.Set(c.startPos, c.startMax, 1);
    model.Set(c.pos, c.max, c.step);
    EXPECT_EQ(model.Position(), c.wantPos) << c.pos << " " << c.max;
    EXPECT_EQ(model.Maximum(), c.wantMax) << c.pos << " " << c.max;
    EXPECT_EQ(model.StepSize(), c.step);
  }
}

TEST(ProgressModel, StepStaysWithinTheRange) {
  ProgressModel model;
  model.Set(0, 10, 4);
  model.Step();
  EXPECT_EQ(model.Position(), 4);
  model.Step();
  model.Step();
  EXPECT_EQ(model.Position(), 10);
  // From 10 with step -25 the sum is -15, which is cut to 0.
  model.Set(10, 10, -25);
  model.Step();
  EXPECT_EQ(model.Position(), 0);
  // 5 + INT_MAX does not fit in an int, yet the model must still land on the maximum of 10.
  model.Set(5, 10, INT_MAX);
  model.Step();
  EXPECT_EQ(model.Position(), 10);
}

}  // namespace
}  // namespace qvn::app
