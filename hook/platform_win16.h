// cyrkey on the Windows 3.1 stand-in (win16/): the platform's calls and types, and the
// start-up entry that the host's loader calls. Included by LETTER.cpp only.
#pragma once

#include "win16.h"

// Built with hidden visibility: only the exports and the start-up entry are seen by the host.
#define CYRKEY_EXPORT __attribute__((visibility("default")))
// The library's data segment is one for the whole system already.
#define CYRKEY_SHARED

// This platform's hook is called only for a message that a task retrieves, so every call
// counts; its wParam carries nothing.
inline bool MessageRetrieved(WPARAM /*hookWParam*/) {
  return true;
}

// Every record is in the one form there is: a character is a byte of the ANSI code page.
inline MSG AnsiForm(const MSG& record) {
  return record;
}
inline void StoreAnsiCharacter(WPARAM code, MSG& record) {
  record.wParam = code;
}

extern "C" int WINAPI LIBMAIN(HINSTANCE hInstance, WORD wDataSegment, WORD wHeapSize,
                              LPSTR lpszCmdLine);
namespace {
extern const WORD kHeapSize;  // LETTER.cpp, from HEAPSIZE in cyrkey.def
}

extern "C" {
// The start-up entry that the host's loader calls after mapping the library, which has
// already zeroed the data. There is no local heap to set up on this platform.
CYRKEY_EXPORT int LibEntry(HINSTANCE hInstance, WORD wDataSegment, LPSTR lpszCmdLine) {
  return LIBMAIN(hInstance, wDataSegment, kHeapSize, lpszCmdLine);
}
}
