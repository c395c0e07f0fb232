// The messages between cyrkey and its companion window, for the library, the companion and
// the programs that stand in for either: the notice of a toggled mode that the library
// posts, and the command that, typed into any task, has the library close the companion.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include "win16.h"
#endif

// Posted to the companion's window at each toggle, with the new mode (0xFFFF: Cyrillic, or
// 0) in wParam and 0 in lParam.
constexpr UINT WM_CYRMODE = WM_USER + 1000;
// The WM_COMMAND wParam at which the library posts WM_CLOSE to the companion's window.
constexpr WPARAM kCloseCommand = 10010;
