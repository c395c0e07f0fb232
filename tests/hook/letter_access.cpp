// Compiles the library's one source file into the tests, so that they reach what it keeps
// to itself.
#include "letter_access.h"

#include "LETTER.cpp"

namespace letter {

static_assert(sizeof(hInst) == 2 && sizeof(chwnd) == 2 && sizeof(hhook) == 4 &&
                  sizeof(bHooked) == 2 && sizeof(bCyr) == 2 && sizeof(ks) == 4,
              "the shared state has the platform's widths");

Notice Filter(MSG& msg, WORD (&flags)[2], WORD& mode) {
  ::Notice notice = FilterMessage(msg, flags, mode);
  return {notice.message, notice.wParam};
}

SharedState Shared() {
  return {hInst, chwnd, hhook, bHooked, bCyr, ks};
}

void ClearShared() {
  hInst = chwnd = 0;
  hhook = 0;
  bHooked = bCyr = ks[0] = ks[1] = 0;
}

}  // namespace letter
