// cyrkey.exe, the companion program of cyrkey.dll: it loads the library from beside itself,
// installs the hook with a window of its own, shows the Cyrillic mode in the notification
// area and lets the input language of the window in front follow it. One runs at a time.
#include <windows.h>

#include "cyrkey_messages.h"
#include "language.h"
#include "resource.h"
#include "tray.h"

namespace {

// The window's class, by which other programs find it, and the name of the mutex that the
// running companion holds.
constexpr wchar_t kClass[] = L"cyrkey";
constexpr wchar_t kMutex[] = L"Local\\cyrkey";
// The library's exports by ordinal, as its module definition numbers them.
constexpr WORD kSetHook = 2, kRemoveHook = 3;

using SetHook = void(WINAPI*)(HWND);
using RemoveHook = void(WINAPI*)();

struct Library {
  HMODULE dll = nullptr;
  SetHook set_hook = nullptr;
  RemoveHook remove_hook = nullptr;
  bool hooked = false;
};
Library library;
HWND window = nullptr;
bool cyr = false;  // the mode as the library last reported it
UINT WM_TASKBARCREATED = 0;

// An export as the function it is; void (*)() is the cast that loses nothing.
template <typename Function>
Function Export(HMODULE dll, WORD ordinal) {
  FARPROC entry = GetProcAddress(dll, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal)));
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(entry));
}

// cyrkey.dll from the companion's own folder, not from wherever the search path leads.
bool LoadCyrkey() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  while (length > 0 && path[length - 1] != L'\\' && path[length - 1] != L'/') --length;
  constexpr wchar_t kName[] = L"cyrkey.dll";
  if (length + sizeof kName / sizeof kName[0] > MAX_PATH) return false;
  for (unsigned i = 0; i < sizeof kName / sizeof kName[0]; ++i) path[length + i] = kName[i];
  library.dll = LoadLibraryW(path);
  if (!library.dll) return false;
  library.set_hook = Export<SetHook>(library.dll, kSetHook);
  library.remove_hook = Export<RemoveHook>(library.dll, kRemoveHook);
  return library.set_hook && library.remove_hook;
}

// Every way out comes here: the hook goes before the library, since unloading the library
// would leave the hook with the system.
void Leave() {
  if (library.hooked) {
    library.remove_hook();
    library.hooked = false;
  }
  if (window) TrayRemove(window);
  if (library.dll) {
    FreeLibrary(library.dll);
    library.dll = nullptr;
  }
  PostQuitMessage(0);
}

// The menu's mode item goes the user's way: a left and a right Shift message through this
// thread's queue, which the hook sees and answers with WM_CYRMODE. Whatever Shift the hook
// saw last, the pair toggles once.
void ToggleMode() {
  PostMessageW(window, WM_KEYDOWN, VK_SHIFT, 0x002A0001);
  PostMessageW(window, WM_KEYDOWN, VK_SHIFT, 0x00360001);
}

// The handlers of the window's messages, each given the message's wParam and lParam.
LRESULT OnMode(WPARAM mode, LPARAM) {
  cyr = mode != 0;
  TrayShow(window, cyr);
  SwitchInputLanguage(cyr);
  return 0;
}

LRESULT OnClose(WPARAM, LPARAM) {
  Leave();
  return 0;
}

// wParam is FALSE when the session goes on after all.
LRESULT OnEndSession(WPARAM ending, LPARAM) {
  if (ending) Leave();
  return 0;
}

LRESULT OnTray(WPARAM, LPARAM mouse) {
  if (LOWORD(mouse) == WM_RBUTTONUP) TrayMenu(window, cyr);
  if (LOWORD(mouse) == WM_LBUTTONDBLCLK) ToggleMode();
  return 0;
}

LRESULT OnCommand(WPARAM command, LPARAM) {
  if (LOWORD(command) == IDM_MODE) ToggleMode();
  if (LOWORD(command) == IDM_EXIT) Leave();
  return 0;
}

// The messages the window answers; everything else goes to the system's default.
struct Route {
  UINT message;
  LRESULT (*handler)(WPARAM, LPARAM);
};
constexpr Route kRoutes[] = {
    {WM_CYRMODE, OnMode},           // from the library: the mode toggled
    {WM_CLOSE, OnClose},            // from the library: the close command
    {WM_ENDSESSION, OnEndSession},  // log-off or shutdown
    {WM_TRAY, OnTray},              // the icon, clicked
    {WM_COMMAND, OnCommand},        // the icon's menu
};

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  for (const Route& route : kRoutes)
    if (route.message == message) return route.handler(wParam, lParam);
  // A shell that starts anew has an empty notification area.
  if (WM_TASKBARCREATED != 0 && message == WM_TASKBARCREATED) TrayAdd(hwnd, cyr);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A top-level window that is never shown: the notification area and other programs reach
// it, and the shell's broadcasts too.
HWND CreateCompanionWindow(HINSTANCE instance) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_CYR_ON));
  wc.lpszClassName = kClass;
  if (!RegisterClassW(&wc)) return nullptr;
  return CreateWindowExW(0, kClass, L"cyrkey", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                         instance, nullptr);
}

void Refuse(HINSTANCE instance, UINT text) {
  wchar_t message[256];
  if (LoadStringW(instance, text, message, 256) > 0)
    MessageBoxW(nullptr, message, L"cyrkey", MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // A second start finds the mutex held and ends before it touches the library, whose hook
  // and window are the first companion's.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, kMutex);
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 1;
  WM_TASKBARCREATED = RegisterWindowMessageW(L"TaskbarCreated");
  window = CreateCompanionWindow(instance);
  if (!window) return 2;
  if (!LoadCyrkey()) {
    Refuse(instance, IDS_NO_LIBRARY);
    Leave();
    return 2;
  }
  library.set_hook(window);
  library.hooked = true;
  TrayAdd(window, cyr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
