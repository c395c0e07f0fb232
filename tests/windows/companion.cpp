// The companion program of the hook test: loads cyrkey.dll from beside itself, finds its
// exports by ordinal, installs the hook with its own window and logs what that window
// receives. On WM_CLOSE it removes the hook and goes on receiving until the typing side is
// done, so that a hook that still worked would show.
//
//   companion LOG RUN
#include "hook_test.h"

using namespace hook_test;

namespace {

using SetHook = void(WINAPI*)(HWND);
using RemoveHook = void(WINAPI*)();

// The module definition's ordinals, and the names that must lead to the same entries.
struct Export {
  WORD ordinal;
  const char* name;
};
constexpr Export kExports[] = {{1, "WEP"}, {2, "SETKBHOOK"}, {3, "REMOVEKBHOOK"}};

FARPROC ByOrdinal(HMODULE dll, WORD ordinal) {
  return GetProcAddress(dll, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal)));
}

// An entry as the function it is; void (*)() is the cast that loses nothing.
template <typename Function>
Function As(FARPROC entry) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(entry));
}

// Receives and logs until done is set; the first WM_CLOSE removes the hook and sets
// removed. False after the time-out.
bool Receive(Log& log, RemoveHook remove_hook, HANDLE removed, HANDLE done) {
  bool hooked = true;
  for (DWORD start = GetTickCount(); GetTickCount() - start < kTimeoutMs;) {
    bool finished = MsgWaitForMultipleObjects(1, &done, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message != WM_CYRMODE && msg.message != WM_CLOSE) {
        DispatchMessageA(&msg);
        continue;
      }
      log.Message("received", msg);
      if (msg.message == WM_CLOSE && hooked) {
        remove_hook();
        hooked = false;
        log.Line("REMOVEKBHOOK");
        SetEvent(removed);
      }
    }
    if (finished) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  Log log(argv[1]);
  HANDLE hooked = RunEvent(argv[2], "hooked"), removed = RunEvent(argv[2], "removed"),
         done = RunEvent(argv[2], "done");
  HWND window = MessageWindow();
  HMODULE dll = LoadLibraryA("cyrkey.dll");
  if (!window || !dll) {
    log.Line("cannot start: window %p, cyrkey.dll %p, error %lu", static_cast<void*>(window),
             static_cast<void*>(dll), GetLastError());
    return 1;
  }
  for (const Export& e : kExports) {
    FARPROC by_ordinal = ByOrdinal(dll, e.ordinal);
    log.Line("export %u %s: %s", e.ordinal, e.name,
             !by_ordinal                                 ? "missing"
             : by_ordinal == GetProcAddress(dll, e.name) ? "found by ordinal and name"
                                                         : "name leads elsewhere");
  }
  auto set_hook = As<SetHook>(ByOrdinal(dll, 2));
  auto remove_hook = As<RemoveHook>(ByOrdinal(dll, 3));
  if (!set_hook || !remove_hook) return 1;

  set_hook(window);
  log.Line("SETKBHOOK");
  SetEvent(hooked);
  bool finished = Receive(log, remove_hook, removed, done);
  log.Line(finished ? "end" : "timed out");
  // The exit procedure is the system's to call, at the unload.
  FreeLibrary(dll);
  return finished ? 0 : 1;
}
