// The five platform calls, answered for tests that run the library's code without a system:
// every call is written down as one line, and the answers are set by the test.
#pragma once

#include <string>
#include <vector>

#include "win16.h"

namespace recorder {

struct Answers {
  HHOOK hook = 0x00C0FFEE;  // what SetWindowsHookEx returns; 0 refuses
  LRESULT next_result = 0;  // what CallNextHookEx returns
};

// Forgets what was recorded and sets the answers.
void Reset(Answers answers = {});
// The calls since the last Reset or TakeCalls, e.g. "PostMessage(0x0042, 0x07E8, 0xFFFF, 0)".
std::vector<std::string> TakeCalls();
// The procedure handed to the last SetWindowsHookEx.
HOOKPROC LastHookProc();

}  // namespace recorder
