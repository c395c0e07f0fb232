// The layout that the window in front is asked for when the Cyrillic mode changes.
#include "layout_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using layout_choice::Choose;
using layout_choice::kNone;
using layout_choice::Layout;

constexpr Layout US = 0x04090409, DE = 0x04070407, RU = 0x04190419;
// Russian typewriter: another layout of the same language.
constexpr Layout RU_TYPEWRITER = 0xF0A80419;

struct Case {
  const char* what;
  std::vector<Layout> layouts;
  Layout now, previous;
  bool cyr;
  Layout wanted, previous_after;
};

const Case kCases[] = {
    {"no Russian layout: nothing, either way", {US, DE}, US, kNone, true, kNone, kNone},
    {"no Russian layout, mode off", {US}, US, US, false, kNone, US},
    {"on: Russian, the window's own remembered", {US, RU}, US, kNone, true, RU, US},
    {"on: the first Russian layout", {US, RU_TYPEWRITER, RU}, US, kNone, true, RU_TYPEWRITER, US},
    {"on while Russian already: nothing asked", {US, RU}, RU, US, true, kNone, US},
    {"on while Russian, nothing remembered", {US, RU}, RU, kNone, true, kNone, kNone},
    {"on from another window replaces what is remembered", {US, DE, RU}, DE, US, true, RU, DE},
    {"off: back to what the window had", {US, DE, RU}, RU, DE, false, DE, DE},
    {"off, nothing remembered: the first other layout", {DE, US, RU}, RU, kNone, false, DE, kNone},
    {"off while already back: nothing asked", {US, RU}, US, US, false, kNone, US},
    {"off with Russian alone: nothing to go back to", {RU}, RU, kNone, false, kNone, kNone},
    {"a Russian variant counts as Russian",
     {US, RU_TYPEWRITER},
     RU_TYPEWRITER,
     US,
     true,
     kNone,
     US},
};

TEST(LayoutChoice, Table) {
  for (const Case& c : kCases) {
    layout_choice::Choice choice = Choose(c.layouts, c.now, c.previous, c.cyr);
    EXPECT_EQ(choice.wanted, c.wanted) << c.what;
    EXPECT_EQ(choice.previous, c.previous_after) << c.what;
  }
}

// On, then off, as the user toggles twice in the same window.
TEST(LayoutChoice, OnThenOffComesBack) {
  const std::vector<Layout> layouts{DE, US, RU};
  layout_choice::Choice on = Choose(layouts, US, kNone, true);
  EXPECT_EQ(on.wanted, RU);
  layout_choice::Choice off = Choose(layouts, RU, on.previous, false);
  EXPECT_EQ(off.wanted, US);
}

}  // namespace
