// When a screen reads the clock for the count: every 64 lines, whether the counts come a
// line at a time or a run of lines at a time.
#include <gtest/gtest.h>

#include <vector>

#include "console.h"

namespace {

struct PaceCase {
  const char* name;
  std::vector<long long> counts;
  std::vector<bool> due;
};

const PaceCase kPaces[] = {
    {"LineByLine", {1, 2, 63, 64, 65, 127, 128}, {true, false, false, true, false, false, true}},
    // A run of lines per call: each call crosses a 64th line, so each looks at the clock
    // (looking every 64 calls would wait for 64 runs).
    {"RunsOfLines", {1000, 2000, 3000, 4000}, {true, true, true, true}},
    {"ANewFileStartsAgain", {1, 5000, 1, 2, 3}, {true, true, true, false, false}},
    {"BackWithinItsBlock", {70, 66}, {true, true}},
};

TEST(CountPace, LooksAtTheClockEverySixtyFourLines) {
  for (const PaceCase& c : kPaces) {
    dos::CountPace pace;
    for (std::size_t i = 0; i < c.counts.size(); ++i)
      EXPECT_EQ(pace.Due(c.counts[i]), c.due[i]) << c.name << " at " << c.counts[i];
  }
}

}  // namespace
