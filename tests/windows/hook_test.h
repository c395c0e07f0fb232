// What the companion and the typing programs of the hook test share: the names of the
// events by which they wait for one another, the log, the message names, and a window that
// only receives messages, so that no display is needed.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cyrkey_messages.h"

namespace hook_test {

// Nothing in these tests waits longer than this.
constexpr DWORD kTimeoutMs = 30000;

// The events of one run: "hooked" after SETKBHOOK, "removed" after REMOVEKBHOOK, "done"
// when the last typing program has finished. The run's id keeps runs apart.
inline HANDLE RunEvent(const char* run, const char* what) {
  std::string name = std::string("cyrkey-test-") + run + "-" + what;
  return CreateEventA(nullptr, TRUE, FALSE, name.c_str());
}

inline bool WaitFor(HANDLE event) {
  return WaitForSingleObject(event, kTimeoutMs) == WAIT_OBJECT_0;
}

inline const char* MessageName(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
      return "WM_KEYDOWN";
    case WM_KEYUP:
      return "WM_KEYUP";
    case WM_SYSKEYDOWN:
      return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP:
      return "WM_SYSKEYUP";
    case WM_CHAR:
      return "WM_CHAR";
    case WM_COMMAND:
      return "WM_COMMAND";
    case WM_CLOSE:
      return "WM_CLOSE";
    case WM_CYRMODE:
      return "WM_CYRMODE";
    default:
      return "other";
  }
}

// One line per event, written at once, so that a program that hangs still shows how far
// it came.
class Log {
 public:
  explicit Log(const char* path) : file_(std::fopen(path, "wb")) {
    if (!file_) std::exit(3);
  }
  ~Log() { std::fclose(file_); }
  void Line(const char* format, ...) __attribute__((format(gnu_printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    std::vfprintf(file_, format, args);
    va_end(args);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
  void Message(const char* how, const MSG& msg) {
    Line("%s %s wParam=0x%04llX lParam=0x%08llX", how, MessageName(msg.message),
         static_cast<unsigned long long>(msg.wParam),
         static_cast<unsigned long long>(static_cast<DWORD>(msg.lParam)));
  }

 private:
  std::FILE* file_;
};

// A message-only window: it has a queue and takes posts, and needs no display.
inline HWND MessageWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "cyrkey-test";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         wc.hInstance, nullptr);
}

// A visible ANSI window named "SW", as SW's own is, in front and with the keyboard focus,
// so that typed keys reach it.
inline HWND ForegroundWindow(WNDPROC proc, const char* class_name) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = class_name;
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "SW", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              300, 200, nullptr, nullptr, wc.hInstance, nullptr);
  if (hwnd) {
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
  }
  return hwnd;
}

}  // namespace hook_test
