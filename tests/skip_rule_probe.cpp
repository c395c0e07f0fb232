// A GoogleTest program with one case that skips and one that passes, built on the project's
// test main: skip_rule_test.sh runs it to see the skip rule hold for GoogleTest cases.
#include <gtest/gtest.h>

TEST(Probe, Skips) {
  GTEST_SKIP() << "the probe's reason (Debian: probe)";
}

TEST(Probe, Passes) {
  EXPECT_EQ(2 + 2, 4);
}
