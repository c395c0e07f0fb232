// The companion's icon in the notification area: the Cyrillic mode as an icon and a
// tooltip, and the menu that the icon opens.
#pragma once

#include <windows.h>

// What the icon sends its window, with the mouse message in lParam.
constexpr UINT WM_TRAY = WM_APP + 1;

void TrayAdd(HWND window, bool cyr);
void TrayShow(HWND window, bool cyr);
void TrayRemove(HWND window);
// The menu at the mouse; its choice comes to the window as WM_COMMAND.
void TrayMenu(HWND window, bool cyr);
