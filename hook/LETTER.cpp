// cyrkey, the keyboard hook library: a system-wide message hook that, for every task,
// rewrites the typed codes of the four substitute letters, toggles the Cyrillic mode on a
// left-Shift and right-Shift pair, and passes the close command on to the companion window.

#include <iterator>

// The platform's calls, the start-up entry and what the two platforms do differently.
#if defined(_WIN32)
#include "platform_win32.h"
#else
#include "platform_win16.h"
#endif

#include "cyrkey_messages.h"

namespace {

// The library's single data segment: one copy for every task, zero at each load.
CYRKEY_SHARED HINSTANCE hInst = 0;
CYRKEY_SHARED HWND chwnd = 0;
CYRKEY_SHARED HHOOK hhook = 0;
CYRKEY_SHARED WORD bHooked = 0;
CYRKEY_SHARED WORD bCyr = 0;
CYRKEY_SHARED WORD ks[2] = {0, 0};  // Shift seen: [0] left, [1] right

constexpr WORD kHeapSize = 1024;  // HEAPSIZE in cyrkey.def
constexpr UINT kOwnDataSegment = 0xFFFF;

// Shift keys by scan code and the flag each one sets; any other key clears both flags.
struct ShiftKey {
  unsigned scan;
  int flag;
};
constexpr ShiftKey kShiftKeys[] = {
    {0x36, 1},  // right Shift
    {0x2A, 0},  // left Shift
};

// The substitute codes, tried top to bottom on the value the previous row left. Whole
// 16-bit values are compared, so a code with a high byte is never rewritten.
struct Rewrite {
  WPARAM typed;
  WPARAM written;
};
constexpr Rewrite kRewrites[] = {
    {0x00F7, 0x00BF},  // ч
    {0x00D7, 0x00A1},  // Ч
    {0x00FE, 0x007F},  // ю
    {0x00DE, 0x00A5},  // Ю
};

// Walking the rows in order must not chain two replacements.
constexpr bool RewritesChain() {
  for (unsigned i = 0; i < std::size(kRewrites); ++i)
    for (unsigned j = i + 1; j < std::size(kRewrites); ++j)
      if (kRewrites[i].written == kRewrites[j].typed) return true;
  return false;
}
static_assert(!RewritesChain());

// What the filter asks to be posted to chwnd; message 0 when nothing is.
struct Notice {
  UINT message;
  WPARAM wParam;
};

// Bits 16 to 23; the repeat count, the extended-key bit and the state bits play no part.
unsigned ScanCode(DWORD lParam) {
  return (lParam >> 16) & 0xFF;
}

void SeeKey(unsigned scan, WORD (&flags)[2]) {
  for (const ShiftKey& key : kShiftKeys) {
    if (key.scan == scan) {
      flags[key.flag] = 1;
      return;
    }
  }
  flags[0] = flags[1] = 0;
}

// The typed codes of the four letters become their substitute codes, in every task and
// whatever the mode.
void RewriteCharacter(MSG& msg) {
  if (msg.message != WM_CHAR) return;
  for (const Rewrite& row : kRewrites)
    if (msg.wParam == row.typed) msg.wParam = row.written;
}

// The message filter proper: what one retrieved message does to the record, the Shift flags
// and the mode, given nothing of the platform. Key messages produced with Alt held are
// WM_SYSKEY* and so never touch the flags.
Notice FilterMessage(MSG& msg, WORD (&flags)[2], WORD& mode) {
  Notice notice{0, 0};
  if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
    SeeKey(ScanCode(static_cast<DWORD>(msg.lParam)), flags);
    if (flags[0] && flags[1]) {
      flags[0] = flags[1] = 0;
      mode = static_cast<WORD>(~mode);
      notice = {WM_CYRMODE, mode};
    }
  }
  RewriteCharacter(msg);
  if (msg.message == WM_COMMAND && msg.wParam == kCloseCommand) notice = {WM_CLOSE, 0};
  return notice;
}

}  // namespace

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
