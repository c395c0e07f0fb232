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
