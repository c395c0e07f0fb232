// cyrkey's entries as LETTER.cpp defines them: the hook procedure, LIBMAIN, the three
// exports and, on the Windows 3.1 stand-in, the start-up entry. A host reaches them by
// name or ordinal; the tests and the fuzzer, which compile LETTER.cpp in, call them here.
#pragma once

#include "cyrkey_messages.h"

extern "C" {
LRESULT CALLBACK KBHOOKPROC(int code, WPARAM wParam, LPARAM lParam);
int WINAPI LIBMAIN(HINSTANCE hInstance, WORD wDataSegment, WORD wHeapSize, LPSTR lpszCmdLine);
int WINAPI WEP(int bSystemExit);
void WINAPI SETKBHOOK(HWND hwnd);
void WINAPI REMOVEKBHOOK();
#if !defined(_WIN32)
int LibEntry(HINSTANCE hInstance, WORD wDataSegment, LPSTR lpszCmdLine);
#endif
}
