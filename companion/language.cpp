// Switching the foreground window's input language with the Cyrillic mode.
#include "language.h"

#include <windows.h>

#include "layout_choice.h"

namespace {

// What the window in front had before the mode last went on, to go back to.
layout_choice::Layout previous = layout_choice::kNone;

}  // namespace

void SwitchInputLanguage(bool cyr) {
  HWND target = GetForegroundWindow();
  if (!target) return;
  HKL handles[64];
  int count = GetKeyboardLayoutList(64, handles);
  layout_choice::Layout layouts[64];
  for (int i = 0; i < count; ++i) layouts[i] = reinterpret_cast<layout_choice::Layout>(handles[i]);
  HKL now = GetKeyboardLayout(GetWindowThreadProcessId(target, nullptr));
  layout_choice::Choice choice =
      layout_choice::Choose({layouts, count > 0 ? static_cast<std::size_t>(count) : 0},
                            reinterpret_cast<layout_choice::Layout>(now), previous, cyr);
  previous = choice.previous;
  // The window's own thread changes its layout, as when the user asks for it.
  if (choice.wanted != layout_choice::kNone)
    PostMessageW(target, WM_INPUTLANGCHANGEREQUEST, 0, static_cast<LPARAM>(choice.wanted));
}
