// The library's exports and start-up entry, compiled into the tests with LETTER.cpp and
// answered by the recorder in platform_recorder.cpp, and its shared state as one value.
#pragma once

#include "shared_state.h"

extern "C" {
LRESULT CALLBACK KBHOOKPROC(int code, WPARAM wParam, LPARAM lParam);
int WINAPI LIBMAIN(HINSTANCE hInstance, WORD wDataSegment, WORD wHeapSize, LPSTR lpszCmdLine);
int WINAPI WEP(int bSystemExit);
void WINAPI SETKBHOOK(HWND hwnd);
void WINAPI REMOVEKBHOOK();
int LibEntry(HINSTANCE hInstance, WORD wDataSegment, LPSTR lpszCmdLine);
}

namespace letter {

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
