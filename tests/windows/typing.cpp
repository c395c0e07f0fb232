// A typing program of the hook test: posts key, character and command messages to its own
// window and logs what it really retrieves, once the companion has installed the hook (or
// removed it). Messages are first peeked at without removing them, as programs do, so that
// a filter that counted a peek would show.
//
//   typing LOG RUN first|second|after
#include <cstring>
#include <iterator>

#include "hook_test.h"

using namespace hook_test;

namespace {

// How a message is taken from the queue: GetMessage alone, or a peek that leaves it there
// followed by GetMessage or by a peek that removes it.
enum class Fetch { kGet, kPeekGet, kPeekRemove };

struct Post {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  Fetch fetch;
};

constexpr unsigned kLeftShift = 0x2A, kRightShift = 0x36, kLetterA = 0x1E;
constexpr LPARAM kExtended = 1 << 24, kAltHeld = 1 << 29;

// Key messages as a keyboard driver fills them in: repeat count 1, the scan code in bits 16
// to 23, a key-up with its previous-state and transition bits.
constexpr WPARAM VirtualKey(unsigned scan) {
  return scan == kLetterA ? 'A' : VK_SHIFT;
}
constexpr Post Down(unsigned scan, Fetch fetch = Fetch::kPeekGet, LPARAM extra = 0) {
  return {WM_KEYDOWN, VirtualKey(scan), static_cast<LPARAM>(1 | scan << 16) | extra, fetch};
}
constexpr Post Up(unsigned scan, Fetch fetch = Fetch::kPeekRemove) {
  return {WM_KEYUP, VirtualKey(scan), static_cast<LPARAM>(0xC0000001u | scan << 16), fetch};
}
constexpr Post SysDown(unsigned scan) {
  return {WM_SYSKEYDOWN, VK_SHIFT, static_cast<LPARAM>(1 | scan << 16) | kAltHeld, Fetch::kPeekGet};
}
constexpr Post Char(WPARAM code, Fetch fetch = Fetch::kPeekGet) {
  return {WM_CHAR, code, 1, fetch};
}

// The first typing program: the four letters and codes that pass; Shift pairs that leave
// the mode on and the left Shift seen.
constexpr Post kFirst[] = {
    Char(0x00F7),                      // ч
    Char(0x00D7),                      // Ч
    Char(0x00FE, Fetch::kPeekRemove),  // ю
    Char(0x00DE, Fetch::kGet),         // Ю
    Char(0x00BF),
    Char(0x01F7),
    Char('a'),
    // Both Shift keys held, then let go: two toggles.
    Down(kLeftShift),
    Down(kRightShift),
    Up(kLeftShift),
    Up(kRightShift),
    // One, then the other: one toggle, and the right Shift seen.
    Down(kLeftShift, Fetch::kGet),
    Up(kLeftShift),
    Down(kRightShift, Fetch::kPeekRemove),
    Up(kRightShift, Fetch::kPeekGet),
    // A letter clears both; then the left Shift is seen, for the second program.
    Down(kLetterA),
    Up(kLetterA),
    Down(kLeftShift),
};

// The second typing program, another process: its right Shift completes the first one's
// left, and the toggle turns the shared mode off. The close command comes last.
constexpr Post kSecond[] = {
    Down(kRightShift),
    Char(0x00FE),
    Down(kRightShift, Fetch::kPeekGet, kExtended),
    Down(kLeftShift),
    SysDown(kLeftShift),
    SysDown(kRightShift),
    Down(kLeftShift),
    Down(kLetterA),
    Down(kRightShift),
    Char(kCloseCommand),
    {WM_KEYDOWN, kCloseCommand, 1 | kLetterA << 16, Fetch::kPeekGet},
    {WM_COMMAND, kCloseCommand, 99, Fetch::kPeekGet},
};

// After REMOVEKBHOOK nothing is rewritten, toggled or closed.
constexpr Post kAfter[] = {
    Char(0x00F7),
    Down(kLeftShift),
    Down(kRightShift),
    {WM_COMMAND, kCloseCommand, 99, Fetch::kPeekGet},
};

struct Scenario {
  const char* name;
  const Post* posts;
  std::size_t count;
  const char* wait_for;  // the event that must be set first
  const char* then_set;  // the event to set at the end, if any
};
constexpr Scenario kScenarios[] = {
    {"first", kFirst, std::size(kFirst), "hooked", nullptr},
    {"second", kSecond, std::size(kSecond), "hooked", nullptr},
    {"after", kAfter, std::size(kAfter), "removed", "done"},
};

bool Take(Log& log, HWND window, Fetch fetch) {
  MSG msg;
  if (fetch != Fetch::kGet) {
    if (!PeekMessageA(&msg, window, 0, 0, PM_NOREMOVE)) return false;
    log.Message("peek", msg);
  }
  if (fetch == Fetch::kPeekRemove) {
    if (!PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) return false;
    log.Message("remove", msg);
  } else {
    if (GetMessageA(&msg, window, 0, 0) <= 0) return false;
    log.Message("get", msg);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const Scenario* scenario = nullptr;
  for (const Scenario& s : kScenarios)
    if (std::strcmp(s.name, argv[3]) == 0) scenario = &s;
  if (!scenario) return 2;
  Log log(argv[1]);
  HWND window = MessageWindow();
  if (!window) {
    log.Line("no window: error %lu", GetLastError());
    return 1;
  }
  if (!WaitFor(RunEvent(argv[2], scenario->wait_for))) {
    log.Line("waited in vain for \"%s\"", scenario->wait_for);
    return 1;
  }
  for (const Post* p = scenario->posts; p != scenario->posts + scenario->count; ++p) {
    if (!PostMessageA(window, p->message, p->wParam, p->lParam) || !Take(log, window, p->fetch)) {
      log.Line("lost the message, error %lu", GetLastError());
      return 1;
    }
  }
  if (scenario->then_set) SetEvent(RunEvent(argv[2], scenario->then_set));
  return 0;
}
