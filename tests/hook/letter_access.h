// The library compiled into the tests with LETTER.cpp, its platform calls answered by the
// recorder in platform_recorder.cpp: its entries, and its shared state as one value.
#pragma once

#include "entries.h"
#include "shared_state.h"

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
