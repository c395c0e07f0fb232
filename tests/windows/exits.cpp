// The companion program cyrkey.exe driven from outside: it is started, typed at and ended
// in each of its ways out, and after each the library must be free for a new SETKBHOOK,
// which it is only if the companion called REMOVEKBHOOK. This program keeps cyrkey.dll
// loaded throughout, so that the library's shared state outlives each companion.
//
//   exits LOG DIR                 the ways out, DIR holding cyrkey.exe and cyrkey.dll
//   exits LOG DIR menu SECONDS    the icon's menu open for SECONDS, for a screenshot
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "hook_test.h"

using namespace hook_test;

namespace {

// cyrkey.exe's window class and the numbers of its menu items (companion/resource.h).
constexpr wchar_t kCompanionClass[] = L"cyrkey";
constexpr WPARAM kMenuMode = 11, kMenuExit = 12;
constexpr UINT kTrayMessage = WM_APP + 1;

Log* journal;
std::string folder;
// What the window was told: the library's WM_CYRMODE while this program has the hook, and
// the companion's requests to change the input language.
std::string told;
HWND typing;  // this program's own ANSI window, in front
void(WINAPI* set_hook)(HWND);
void(WINAPI* remove_hook)();

// Takes every message that is waiting, as a program's loop would, through the hook.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Pumps for a while, so that another process can answer.
void Linger(DWORD ms) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
}

// ч typed into the window, as the window receives it: BF where a hook rewrote it.
unsigned TypeChe() {
  PostMessageA(typing, WM_CHAR, 0xF7, 1);
  MSG msg;
  while (GetMessageA(&msg, typing, 0, 0) > 0)
    if (msg.message == WM_CHAR) return static_cast<unsigned>(msg.wParam);
  return 0;
}

// A key message through this program's queue, where the hook sees it.
void Key(unsigned scan) {
  PostMessageA(typing, WM_KEYDOWN, VK_SHIFT, static_cast<LPARAM>(1 | scan << 16));
  Pump();
}

// Starts cyrkey.exe and waits for its window; the process is left in process.
HWND Start(PROCESS_INFORMATION& process) {
  std::string command = "\"" + folder + "\\cyrkey.exe\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return nullptr;
  for (DWORD start = GetTickCount(); GetTickCount() - start < kTimeoutMs;) {
    if (HWND window = FindWindowW(kCompanionClass, nullptr)) {
      Linger(200);  // until it has installed the hook
      return window;
    }
    if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

// Waits for the process to end and logs its exit code.
void Ended(PROCESS_INFORMATION& process) {
  DWORD code = 0;
  for (DWORD start = GetTickCount(); GetTickCount() - start < kTimeoutMs;) {
    if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) break;
    Pump();
  }
  if (!GetExitCodeProcess(process.hProcess, &code) || code == STILL_ACTIVE) {
    journal->Line("did not end");
    TerminateProcess(process.hProcess, 99);
  } else {
    journal->Line("ended with %lu", code);
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
}

// A left and a right Shift through the hook.
void ShiftPair() {
  Key(0x2A);
  Key(0x36);
}

// What the window was told since the last call, or "nothing".
std::string Told() {
  Pump();
  std::string text = told.empty() ? " nothing" : told;
  told.clear();
  return text;
}

// The library takes a new SETKBHOOK only if the last one was removed. The Shift pair tells
// the mode that the companion left.
void HookAgain() {
  set_hook(typing);
  unsigned che = TypeChe();
  ShiftPair();
  journal->Line("SETKBHOOK from another program: ch typed %02X; a Shift pair tells%s", che,
                Told().c_str());
  remove_hook();
}

// The ways out, each ending the running companion.
void MenuExit(HWND companion, PROCESS_INFORMATION& process) {
  PostMessageW(companion, WM_COMMAND, kMenuExit, 0);
  Ended(process);
}
void CloseCommand(HWND, PROCESS_INFORMATION& process) {
  PostMessageA(typing, WM_COMMAND, kCloseCommand, 0);
  Pump();
  Ended(process);
}
// The hook must be gone when WM_ENDSESSION returns: the system may end the process then.
void LogOff(HWND companion, PROCESS_INFORMATION& process) {
  LRESULT agreed = SendMessageW(companion, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
  SendMessageW(companion, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  journal->Line("log-off agreed: %s", agreed ? "yes" : "no");
  HookAgain();
  Ended(process);
}
void SecondStart(HWND companion, PROCESS_INFORMATION& process) {
  PROCESS_INFORMATION second{};
  if (Start(second) != companion && second.hProcess) Linger(200);
  journal->Line("a second cyrkey.exe:");
  if (second.hProcess) Ended(second);
  journal->Line("the first one still hooked, ch typed: %02X", TypeChe());
  MenuExit(companion, process);
}
// The mode toggled from the keyboard and from the menu: twice, as the Shift pair after the
// companion has gone shows. The window in front would be asked to change its input
// language where the system has a Russian layout and another one.
void Mode(HWND companion, PROCESS_INFORMATION& process) {
  ShiftPair();
  Linger(300);
  journal->Line("a Shift pair; the window in front told%s", Told().c_str());
  PostMessageW(companion, WM_COMMAND, kMenuMode, 0);
  Linger(300);
  journal->Line("the menu's mode item; the window in front told%s", Told().c_str());
  CloseCommand(companion, process);
}

struct WayOut {
  const char* name;
  void (*end)(HWND companion, PROCESS_INFORMATION& process);
};
constexpr WayOut kWaysOut[] = {
    {"the menu's exit item", MenuExit},
    {"the close command", CloseCommand},
    {"log-off", LogOff},
    {"a second start", SecondStart},
    {"the mode", Mode},
};

// The mode is the library's and outlives a companion while any process has the library, as
// Wine's own processes may have since the hook entered them: it starts here from off.
void ModeOff() {
  set_hook(typing);
  ShiftPair();
  if (Told() == " WM_CYRMODE FFFF") ShiftPair();
  Told();
  remove_hook();
}

void WaysOut() {
  ModeOff();
  for (const WayOut& way : kWaysOut) {
    journal->Line("== %s", way.name);
    PROCESS_INFORMATION process{};
    HWND companion = Start(process);
    if (!companion) {
      journal->Line("cyrkey.exe did not start");
      continue;
    }
    journal->Line("running, ch typed: %02X", TypeChe());
    way.end(companion, process);
    HookAgain();
  }
}

// The icon's menu opened as a right click would, with the mode on, for a screenshot.
void ShowMenu(int seconds) {
  PROCESS_INFORMATION process{};
  HWND companion = Start(process);
  if (!companion) return;
  ShiftPair();
  Linger(300);
  SetCursorPos(300, 250);
  PostMessageW(companion, kTrayMessage, 1, WM_RBUTTONUP);
  Linger(500);
  journal->Line("menu open");
  Linger(static_cast<DWORD>(seconds) * 1000);
  SendMessageW(companion, WM_CANCELMODE, 0, 0);
  PostMessageW(companion, WM_COMMAND, kMenuExit, 0);
  Ended(process);
}

LRESULT CALLBACK TypingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  char text[64] = "";
  if (message == WM_CYRMODE)
    std::snprintf(text, sizeof text, " WM_CYRMODE %04X", static_cast<unsigned>(wParam));
  if (message == WM_INPUTLANGCHANGEREQUEST)
    std::snprintf(text, sizeof text, " WM_INPUTLANGCHANGEREQUEST %04X",
                  LOWORD(static_cast<UINT_PTR>(lParam)));
  told += text;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

template <typename Function>
Function As(FARPROC entry) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(entry));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "menu") == 0)) return 2;
  Log run_log(argv[1]);
  journal = &run_log;
  folder = argv[2];
  typing = hook_test::ForegroundWindow(TypingProc, "cyrkey-exits");
  HMODULE dll = LoadLibraryA((folder + "\\cyrkey.dll").c_str());
  if (!typing || !dll) {
    journal->Line("cannot start: window %p, cyrkey.dll %p", static_cast<void*>(typing),
                  static_cast<void*>(dll));
    return 1;
  }
  set_hook = As<decltype(set_hook)>(GetProcAddress(dll, MAKEINTRESOURCEA(2)));
  remove_hook = As<decltype(remove_hook)>(GetProcAddress(dll, MAKEINTRESOURCEA(3)));
  if (argc == 5)
    ShowMenu(std::atoi(argv[4]));
  else
    WaysOut();
  FreeLibrary(dll);
  return 0;
}
