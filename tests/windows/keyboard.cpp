// A typing program that is what SW is to the hook: an ANSI window in the Russian locale
// (ANSI code page 1251). It types every Russian letter, small and capital, along each path
// that Wine lets a program drive, and logs the codes its window procedure receives, one line
// per key and path. Then a Shift pair through the keyboard and the close command.
//
//   keyboard LOG RUN
#include <cstdint>
#include <iterator>

#include "hook_test.h"

using namespace hook_test;

namespace {

// The keys of the Russian layout that carry letters: the scan code, the virtual key that
// the US positions give it, and the small letter's CP1251 code. The capital is the small
// letter's code less 0x20, and Ё (0xA8) for ё (0xB8).
struct Key {
  BYTE scan;
  BYTE vk;
  BYTE small;
};
constexpr Key kKeys[] = {
    {0x10, 'Q', 0xE9},          {0x11, 'W', 0xF6},            // й ц
    {0x12, 'E', 0xF3},          {0x13, 'R', 0xEA},            // у к
    {0x14, 'T', 0xE5},          {0x15, 'Y', 0xED},            // е н
    {0x16, 'U', 0xE3},          {0x17, 'I', 0xF8},            // г ш
    {0x18, 'O', 0xF9},          {0x19, 'P', 0xE7},            // щ з
    {0x1A, VK_OEM_4, 0xF5},     {0x1B, VK_OEM_6, 0xFA},       // х ъ
    {0x1E, 'A', 0xF4},          {0x1F, 'S', 0xFB},            // ф ы
    {0x20, 'D', 0xE2},          {0x21, 'F', 0xE0},            // в а
    {0x22, 'G', 0xEF},          {0x23, 'H', 0xF0},            // п р
    {0x24, 'J', 0xEE},          {0x25, 'K', 0xEB},            // о л
    {0x26, 'L', 0xE4},          {0x27, VK_OEM_1, 0xE6},       // д ж
    {0x28, VK_OEM_7, 0xFD},     {0x2C, 'Z', 0xFF},            // э я
    {0x2D, 'X', 0xF7},          {0x2E, 'C', 0xF1},            // ч с
    {0x2F, 'V', 0xEC},          {0x30, 'B', 0xE8},            // м и
    {0x31, 'N', 0xF2},          {0x32, 'M', 0xFC},            // т ь
    {0x33, VK_OEM_COMMA, 0xE1}, {0x34, VK_OEM_PERIOD, 0xFE},  // б ю
    {0x29, VK_OEM_3, 0xB8},                                   // ё
};

// Every small letter once: а..я and ё.
constexpr bool EveryLetterOnce() {
  uint64_t seen = 0;
  bool yo = false;
  for (const Key& key : kKeys) {
    if (key.small == 0xB8) {
      if (yo) return false;
      yo = true;
    } else if (key.small < 0xE0 || (seen >> (key.small - 0xE0) & 1)) {
      return false;
    } else {
      seen |= uint64_t{1} << (key.small - 0xE0);
    }
  }
  return yo && seen == 0xFFFFFFFF;
}
static_assert(std::size(kKeys) == 33 && EveryLetterOnce());

constexpr BYTE Capital(BYTE small) {
  return small == 0xB8 ? 0xA8 : small - 0x20;
}
// CP1251's letters in UTF-16: А..я in one run, Ё and ё apart.
constexpr WCHAR Unicode(BYTE code) {
  return code == 0xA8 ? 0x0401 : code == 0xB8 ? 0x0451 : 0x0410 + (code - 0xC0);
}

HWND window;
Log* journal;
// What the window procedure received since the path began typing a key.
char received[64];
int received_length;
bool sentinel_seen;

constexpr BYTE kSentinel = VK_F12;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && received_length < 60)
    received_length += std::snprintf(received + received_length, 5, " %02llX",
                                     static_cast<unsigned long long>(wParam));
  if (message == WM_KEYUP && wParam == kSentinel) sentinel_seen = true;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Press(BYTE vk, BYTE scan, bool up) {
  keybd_event(vk, scan, up ? KEYEVENTF_KEYUP : 0, 0);
}

// Receives until the sentinel key has come through the queue behind what was typed.
bool Settle() {
  sentinel_seen = false;
  Press(kSentinel, 0x58, false);
  Press(kSentinel, 0x58, true);
  for (DWORD start = GetTickCount(); !sentinel_seen && GetTickCount() - start < kTimeoutMs;) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return sentinel_seen;
}

// The paths, each typing one key's small letter and then its capital.
// A character posted to the window, as a program would put it there.
void Posted(const Key& key) {
  PostMessageA(window, WM_CHAR, key.small, 1);
  PostMessageA(window, WM_CHAR, Capital(key.small), 1);
}
// Keyboard input of the character itself, which TranslateMessage makes a WM_CHAR.
void UnicodeInput(const Key& key) {
  for (BYTE code : {key.small, Capital(key.small)}) {
    INPUT input[2] = {};
    for (INPUT& i : input) {
      i.type = INPUT_KEYBOARD;
      i.ki.wScan = Unicode(code);
      i.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
  }
}
// The key of the Russian layout, then with the left Shift held.
void LayoutKey(const Key& key) {
  Press(key.vk, key.scan, false);
  Press(key.vk, key.scan, true);
  Press(VK_LSHIFT, 0x2A, false);
  Press(key.vk, key.scan, false);
  Press(key.vk, key.scan, true);
  Press(VK_LSHIFT, 0x2A, true);
}

struct Path {
  const char* name;
  void (*type)(const Key&);
};
constexpr Path kPaths[] = {
    {"posted", Posted},
    {"unicode-input", UnicodeInput},
    {"layout", LayoutKey},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  Log run_log(argv[1]);
  journal = &run_log;
  window = hook_test::ForegroundWindow(WindowProc, "cyrkey-keyboard");
  if (!window) {
    journal->Line("no window: error %lu", GetLastError());
    return 1;
  }
  journal->Line("ANSI code page %u, window %s", GetACP(),
                IsWindowUnicode(window) ? "Unicode" : "ANSI");
  if (!WaitFor(RunEvent(argv[2], "hooked"))) {
    journal->Line("waited in vain for \"hooked\"");
    return 1;
  }
  for (const Path& path : kPaths) {
    for (const Key& key : kKeys) {
      received_length = 0;
      received[0] = 0;
      path.type(key);
      if (!Settle()) {
        journal->Line("%s key %02X: lost in the queue", path.name, key.scan);
        return 1;
      }
      journal->Line("%s key %02X:%s", path.name, key.scan, received);
    }
  }
  // One toggle: left Shift, then right Shift, each let go before the next.
  Press(VK_LSHIFT, 0x2A, false);
  Press(VK_LSHIFT, 0x2A, true);
  Press(VK_RSHIFT, 0x36, false);
  Press(VK_RSHIFT, 0x36, true);
  if (!Settle()) return 1;
  PostMessageA(window, WM_COMMAND, kCloseCommand, 0);
  if (!Settle() || !WaitFor(RunEvent(argv[2], "removed"))) {
    journal->Line("the hook was not removed");
    return 1;
  }
  SetEvent(RunEvent(argv[2], "done"));
  return 0;
}
