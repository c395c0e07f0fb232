// The library's shared state, reached through the names it declares for the tests.
#include "letter_access.h"

namespace letter {

static_assert(sizeof(cyrkey::hInst) == 2 && sizeof(cyrkey::chwnd) == 2 &&
                  sizeof(cyrkey::hhook) == 4 && sizeof(cyrkey::bHooked) == 2 &&
                  sizeof(cyrkey::bCyr) == 2 && sizeof(cyrkey::ks) == 4,
              "the shared state has the platform's widths");

SharedState Shared() {
  using namespace cyrkey;
  return {hInst, chwnd, hhook, bHooked, bCyr, ks};
}

void ClearShared() {
  using namespace cyrkey;
  hInst = chwnd = 0;
  hhook = 0;
  bHooked = bCyr = ks[0] = ks[1] = 0;
}

}  // namespace letter
