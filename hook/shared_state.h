// The library's single data segment, defined in LETTER.cpp: one copy for every task, zero
// at each load. Declared here for the tests and the fuzzer, which look at it and clear it
// as a fresh load does; the host sees none of it.
#pragma once

#include "cyrkey_messages.h"

namespace cyrkey {

extern HINSTANCE hInst;
extern HWND chwnd;  // the companion's window
extern HHOOK hhook;
extern WORD bHooked;
extern WORD bCyr;
extern WORD ks[2];  // Shift seen: [0] left, [1] right

}  // namespace cyrkey
