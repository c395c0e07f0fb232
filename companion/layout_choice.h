// Which keyboard layout the window in front is to get when the Cyrillic mode changes: a
// choice over the system's layouts, apart from the calls, so that it is tested anywhere.
#pragma once

#include <cstdint>
#include <span>

namespace layout_choice {

// A layout handle as a number: its low word is the language, 0x0419 for Russian.
using Layout = std::uintptr_t;
constexpr Layout kNone = 0;

constexpr bool IsRussian(Layout layout) {
  return (layout & 0xFFFF) == 0x0419;
}

struct Choice {
  Layout wanted;    // the layout to ask for, or kNone to leave the window as it is
  Layout previous;  // the layout to go back to when the mode goes off
};

// layouts: the system's, in its order; now: the window's; previous: what the window had
// before the mode last went on. Nothing changes where the system has no Russian layout.
constexpr Choice Choose(std::span<const Layout> layouts, Layout now, Layout previous, bool cyr) {
  Layout russian = kNone, other = kNone;
  for (Layout layout : layouts) {
    if (IsRussian(layout) && russian == kNone) russian = layout;
    if (!IsRussian(layout) && other == kNone) other = layout;
  }
  if (russian == kNone) return {kNone, previous};
  if (cyr) {
    if (!IsRussian(now)) previous = now;
    return {now == russian ? kNone : russian, previous};
  }
  Layout back = previous != kNone ? previous : other;
  return {back == now ? kNone : back, previous};
}

}  // namespace layout_choice
