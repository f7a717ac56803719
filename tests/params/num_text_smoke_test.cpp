/*
 * FmtNum with zero decimals writes the whole number 3 as "3".
 */
#include <gtest/gtest.h>

#include "params/num_text.h"

TEST(NumText, FormatsWholeNumbers) { EXPECT_EQ(qvn::FmtNum(1, 0, 3), "3"); }
