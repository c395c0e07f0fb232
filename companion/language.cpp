// Switching the foreground window's input language with the Cyrillic mode.
#include "language.h"

#include <windows.h>

namespace {

constexpr WORD kRussian = 0x0419;

// The layout the window in front had before the mode went on, to go back to.
HKL previous = nullptr;

bool IsRussian(HKL layout) {
  return LOWORD(reinterpret_cast<UINT_PTR>(layout)) == kRussian;
}

// The system's first Russian layout, or else its first other one.
HKL FindLayout(bool russian) {
  HKL layouts[64];
  int count = GetKeyboardLayoutList(64, layouts);
  for (int i = 0; i < count; ++i)
    if (IsRussian(layouts[i]) == russian) return layouts[i];
  return nullptr;
}

}  // namespace

void SwitchInputLanguage(bool cyr) {
  HWND target = GetForegroundWindow();
  if (!target || !FindLayout(true)) return;
  HKL now = GetKeyboardLayout(GetWindowThreadProcessId(target, nullptr));
  HKL wanted = nullptr;
  if (cyr) {
    if (!IsRussian(now)) previous = now;
    wanted = FindLayout(true);
  } else {
    wanted = previous ? previous : FindLayout(false);
  }
  if (!wanted || wanted == now) return;
  // The window's own thread changes its layout, as when the user asks for it.
  PostMessageW(target, WM_INPUTLANGCHANGEREQUEST, 0, reinterpret_cast<LPARAM>(wanted));
}
