// cyrkey on Win32: the real USER32, the shared data section that gives every process one
// copy of the state, and the DLL entry point that runs LIBMAIN and WEP. Included by
// LETTER.cpp only.
#pragma once

#include <windows.h>

// Exported by ordinal through the module definition, not by attribute.
#define CYRKEY_EXPORT
// Every process that maps the DLL sees the same pages of this section; only initialised
// variables can be put there.
#define CYRKEY_SHARED __attribute__((section(".shr"), shared))

// Segments do not move on Win32, so there is nothing to unlock; the headers' macro of this
// name would call a memory function on a made-up handle.
#undef UnlockSegment
inline void UnlockSegment(UINT /*uSegment*/) {}

// Win32 also calls the hook when a program only peeks at a message (PM_NOREMOVE in the
// hook's wParam); the same message comes by again when it is removed (PM_REMOVE).
inline bool MessageRetrieved(WPARAM hookWParam) {
  return hookWParam != PM_NOREMOVE;
}

// The system hands a hook the message record in the form the hook was installed in: an
// ANSI hook ANSI characters, a Unicode hook UTF-16 ones, whatever the window. Wine hands
// every hook the UTF-16 form. Installed in Unicode form, the hook sees that form on both.
#undef SetWindowsHookEx
inline HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId) {
  return SetWindowsHookExW(idHook, lpfn, hmod, dwThreadId);
}

// A WM_CHAR's UTF-16 unit as the byte that stands for it in the process's ANSI code page,
// the one that an ANSI window receives. A character with no such byte, or a wParam of more
// than one unit, becomes a value above the low byte, which nothing in the filter matches.
constexpr WPARAM kNoAnsiCode = 0x10000;
inline WPARAM AnsiCode(WPARAM unit) {
  if (unit > 0xFFFF) return unit | kNoAnsiCode;
  WCHAR wide = static_cast<WCHAR>(unit);
  char narrow = 0;
  BOOL lost = FALSE;
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide, 1, &narrow, 1, nullptr, &lost) !=
          1 ||
      lost)
    return unit | kNoAnsiCode;
  return static_cast<BYTE>(narrow);
}

inline MSG AnsiForm(const MSG& record) {
  MSG msg = record;
  if (msg.message == WM_CHAR) msg.wParam = AnsiCode(record.wParam);
  return msg;
}

// The filter changed the character: its new byte goes back as the UTF-16 unit it stands
// for, which the system turns into that byte again for an ANSI window.
inline void StoreAnsiCharacter(WPARAM code, MSG& record) {
  char narrow = static_cast<char>(code);
  WCHAR wide = 0;
  if (MultiByteToWideChar(CP_ACP, 0, &narrow, 1, &wide, 1) == 1) record.wParam = wide;
}

extern "C" int WINAPI LIBMAIN(HINSTANCE hInstance, WORD wDataSegment, WORD wHeapSize,
                              LPSTR lpszCmdLine);
extern "C" int WINAPI WEP(int bSystemExit);
namespace {
extern const WORD kHeapSize;  // LETTER.cpp, from HEAPSIZE in cyrkey.def
}

// Each process that maps the DLL runs this: the one that loads it, and each one into which
// the system brings it to call the hook. The system has zeroed the shared section when no
// process had the DLL mapped. A process that ends, rather than unloading the library,
// passes a non-null reserved.
extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) return LIBMAIN(hInstance, 0, kHeapSize, nullptr);
  if (reason == DLL_PROCESS_DETACH) WEP(reserved != nullptr);
  return TRUE;
}
