// The library's source compiled into the tests (letter_access.cpp), with its file-local
// shared state and its message filter reachable, and the platform calls answered by the
// recorder in platform_recorder.cpp.
#pragma once

#include "win16.h"

extern "C" {
LRESULT CALLBACK KBHOOKPROC(int code, WPARAM wParam, LPARAM lParam);
int WINAPI LIBMAIN(HINSTANCE hInstance, WORD wDataSegment, WORD wHeapSize, LPSTR lpszCmdLine);
int WINAPI WEP(int bSystemExit);
void WINAPI SETKBHOOK(HWND hwnd);
void WINAPI REMOVEKBHOOK();
int LibEntry(HINSTANCE hInstance, WORD wDataSegment, LPSTR lpszCmdLine);
}

namespace letter {

// What the filter asks to be posted to chwnd; message 0 for nothing.
struct Notice {
  UINT message;
  WPARAM wParam;
};
Notice Filter(MSG& msg, WORD (&ks)[2], WORD& bCyr);

struct SharedState {
  HINSTANCE& hInst;
  HWND& chwnd;
  HHOOK& hhook;
  WORD& bHooked;
  WORD& bCyr;
  WORD (&ks)[2];
};
SharedState Shared();
// Every value zero, as a fresh load leaves them.
void ClearShared();

}  // namespace letter
