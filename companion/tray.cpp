// The notification-area icon and its menu, from the resources in cyrkey.rc.
#include "tray.h"

#include <shellapi.h>

#include "resource.h"

namespace {

constexpr UINT kIconId = 1;

NOTIFYICONDATAW IconData(HWND window, bool cyr) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = kIconId;
  data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  data.uCallbackMessage = WM_TRAY;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  data.hIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(cyr ? IDI_CYR_ON : IDI_CYR_OFF), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  LoadStringW(instance, cyr ? IDS_TIP_ON : IDS_TIP_OFF, data.szTip,
              sizeof data.szTip / sizeof data.szTip[0]);
  return data;
}

}  // namespace

void TrayAdd(HWND window, bool cyr) {
  NOTIFYICONDATAW data = IconData(window, cyr);
  Shell_NotifyIconW(NIM_ADD, &data);
}

void TrayShow(HWND window, bool cyr) {
  NOTIFYICONDATAW data = IconData(window, cyr);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayRemove(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = kIconId;
  Shell_NotifyIconW(NIM_DELETE, &data);
}

void TrayMenu(HWND window, bool cyr) {
  HMENU bar = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDM_TRAY));
  if (!bar) return;
  HMENU menu = GetSubMenu(bar, 0);
  CheckMenuItem(menu, IDM_MODE, MF_BYCOMMAND | (cyr ? MF_CHECKED : MF_UNCHECKED));
  SetMenuDefaultItem(menu, IDM_MODE, FALSE);
  POINT at;
  GetCursorPos(&at);
  // The menu closes when the user clicks elsewhere only if its window is in front; the
  // empty message after it lets the menu go at once.
  SetForegroundWindow(window);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, at.x, at.y, 0, window, nullptr);
  PostMessageW(window, WM_NULL, 0, 0);
  DestroyMenu(bar);
}
