// cyrkey, the keyboard hook library: a system-wide message hook that, for every task,
// rewrites the typed codes of the four substitute letters, toggles the Cyrillic mode on a
// left-Shift and right-Shift pair, and passes the close command on to the companion window.

// The platform's calls, the start-up entry and what the two platforms do differently.
#if defined(_WIN32)
#include "platform_win32.h"
#else
#include "platform_win16.h"
#endif

#include "entries.h"
#include "message_filter.h"
#include "shared_state.h"

// The library's single data segment (shared_state.h).
namespace cyrkey {

CYRKEY_SHARED HINSTANCE hInst = 0;
CYRKEY_SHARED HWND chwnd = 0;
CYRKEY_SHARED HHOOK hhook = 0;
CYRKEY_SHARED WORD bHooked = 0;
CYRKEY_SHARED WORD bCyr = 0;
CYRKEY_SHARED WORD ks[2] = {0, 0};

}  // namespace cyrkey

namespace {

constexpr WORD kHeapSize = 1024;  // HEAPSIZE in cyrkey.def
constexpr UINT kOwnDataSegment = 0xFFFF;

}  // namespace

using namespace cyrkey;

extern "C" {

// The hook procedure. The system passes the address of the record the task is about to
// receive. code is not looked at: every call is filtered, and code goes on unchanged. A
// message that is only peeked at comes by again when it is retrieved and counts then; the
// peek is shown the letters that the retrieval will bring.
// The filter sees the record as an ANSI window receives it; where the platform hands the
// hook another form, the character goes back into that form only if the filter changed it.
LRESULT CALLBACK KBHOOKPROC(int code, WPARAM wParam, LPARAM lParam) {
  MSG& record = *reinterpret_cast<MSG*>(lParam);
  MSG msg = AnsiForm(record);
  const WPARAM seen = msg.wParam;
  if (MessageRetrieved(wParam)) {
    Notice notice = FilterMessage(msg, ks, bCyr);
    if (notice.message != 0) PostMessage(chwnd, notice.message, notice.wParam, 0);
  } else {
    RewriteCharacter(msg);
  }
  if (msg.wParam != seen) StoreAnsiCharacter(msg.wParam, record);
  return CallNextHookEx(hhook, code, wParam, lParam);
}

// Initialisation, run once per load before any task can call an export.
int WINAPI LIBMAIN(HINSTANCE hInstance, WORD /*wDataSegment*/, WORD wHeapSize,
                   LPSTR /*lpszCmdLine*/) {
  // The segment is locked while the library starts; unlocked, the system may move it.
  if (wHeapSize != 0) UnlockSegment(kOwnDataSegment);
  hInst = hInstance;
  return 1;
}

// ---- export 1: WEP ----------------------------------------------------------------------
// The system's exit call at unload. The hook stays: the companion removes it beforehand.
CYRKEY_EXPORT int WINAPI WEP(int /*bSystemExit*/) {
  return 1;
}

// ---- export 2: SETKBHOOK ----------------------------------------------------------------
// A second call while hooked changes nothing, not even the window. A refused hook leaves
// hhook 0 but still counts as installed, so that REMOVEKBHOOK clears it.
CYRKEY_EXPORT void WINAPI SETKBHOOK(HWND hwnd) {
  if (bHooked) return;
  hhook = SetWindowsHookEx(WH_GETMESSAGE, KBHOOKPROC, hInst, 0);
  bHooked = 1;
  chwnd = hwnd;
}

// ---- export 3: REMOVEKBHOOK -------------------------------------------------------------
CYRKEY_EXPORT void WINAPI REMOVEKBHOOK() {
  if (!bHooked) return;
  UnhookWindowsHookEx(hhook);
  bHooked = 0;
}

}  // extern "C"
