/*
 * Checks that PrepareFloatingPoint keeps round-to-nearest and lets 1/0 give infinity and 0/0 give
 * NaN without stopping.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

namespace qvn::app {
namespace {

TEST(Startup, FloatingPointFaultsYieldInfinitiesWithoutStopping) {
  PrepareFloatingPoint();
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  volatile double zero = 0.0;
  EXPECT_TRUE(std::isinf(1.0 / zero));
  EXPECT_TRUE(std::isnan(zero / zero));
}

}  // namespace
}  // namespace qvn::app
