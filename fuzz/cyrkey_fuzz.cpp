// cyrkey's message filter fed with message records made of the fuzzer's bytes, through
// the hook procedure as the system calls it, against a model of the Shift state machine
// and the character rewrite kept here; with the exports called in between.
//
// Each record takes 12 bytes: what to do, the message (mostly one of those the filter
// knows), wParam, a scan code (mostly a Shift key), the rest of lParam, code, and what the
// next hook returns.
#include <cstdint>
#include <cstring>

#include "check.h"
#include "cyrkey_messages.h"
#include "entries.h"
#include "shared_state.h"

namespace {

using fuzz::Check;
using namespace cyrkey;

// What the filter did to the platform during one call.
struct Calls {
  int next_hooks = 0;
  int code;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT next_result = 0;
  int posts = 0;
  HWND post_hwnd;
  UINT post_message;
  WPARAM post_wParam;
  LPARAM post_lParam;
} calls;

HHOOK installed = 0;

constexpr UINT kKnownMessages[] = {WM_KEYDOWN,    WM_KEYUP,    WM_CHAR, WM_COMMAND,
                                   WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CLOSE};
constexpr unsigned kScanCodes[] = {0x2A, 0x36, 0x1E};  // left Shift, right Shift, a letter

}  // namespace

extern "C" {

HHOOK WINAPI SetWindowsHookEx(int, HOOKPROC, HINSTANCE, HTASK) {
  return installed = 0x00C0FFEE;
}
LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  Check(hook == hhook, "the hook hands on through its own handle");
  ++calls.next_hooks;
  calls.code = code, calls.wParam = wParam, calls.lParam = lParam;
  return calls.next_result;
}
BOOL WINAPI UnhookWindowsHookEx(HHOOK) {
  return TRUE;
}
BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ++calls.posts;
  calls.post_hwnd = hwnd, calls.post_message = message;
  calls.post_wParam = wParam, calls.post_lParam = lParam;
  return TRUE;
}
void WINAPI UnlockSegment(UINT) {}

}  // extern "C"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fresh load: the data segment zeroed, then the start-up entry.
  hInst = chwnd = 0;
  hhook = 0;
  bHooked = bCyr = ks[0] = ks[1] = 0;
  LibEntry(0x0100, 0, nullptr);
  SETKBHOOK(0x0042);
  WORD model_ks[2] = {0, 0}, model_cyr = 0;

  for (; size >= 12; data += 12, size -= 12) {
    auto word = [&](int at) { return static_cast<WORD>(data[at] | data[at + 1] << 8); };
    std::uint8_t what = data[0];
    if (what == 0xFF) {  // the companion goes away and comes back with another window
      REMOVEKBHOOK();
      SETKBHOOK(word(2));
      continue;
    }
    MSG msg{};
    msg.hwnd = word(10);
    msg.message = what < 0xE0 ? kKnownMessages[what % std::size(kKnownMessages)] : word(2);
    msg.wParam = word(4);
    unsigned scan = data[6] < 0xC0 ? kScanCodes[data[6] % std::size(kScanCodes)] : data[7];
    msg.lParam = static_cast<LONG>(static_cast<DWORD>(word(8)) << 24 | scan << 16 | data[1]);
    msg.time = 0x12345678;
    msg.pt = {-1, 1};
    MSG before = msg;
    int code = static_cast<std::int16_t>(word(2));
    calls = {};
    calls.next_result = static_cast<LRESULT>(word(10)) * 3;

    LRESULT result =
        KBHOOKPROC(code, static_cast<WPARAM>(data[11]), reinterpret_cast<LPARAM>(&msg));

    // The model.
    int expected_posts = 0;
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
      unsigned s = (static_cast<DWORD>(before.lParam) >> 16) & 0xFF;
      if (s == 0x36)
        model_ks[1] = 1;
      else if (s == 0x2A)
        model_ks[0] = 1;
      else
        model_ks[0] = model_ks[1] = 0;
      if (model_ks[0] && model_ks[1]) {
        model_ks[0] = model_ks[1] = 0;
        model_cyr = static_cast<WORD>(~model_cyr);
        expected_posts = 1;
        Check(calls.post_message == WM_CYRMODE && calls.post_wParam == model_cyr &&
                  calls.post_lParam == 0,
              "a toggle posts WM_CYRMODE with the new mode");
      }
    }
    WPARAM want = before.wParam;
    if (before.message == WM_CHAR) {
      switch (before.wParam) {
        case 0x00F7:
          want = 0x00BF;
          break;  // ч
        case 0x00D7:
          want = 0x00A1;
          break;  // Ч
        case 0x00FE:
          want = 0x007F;
          break;  // ю
        case 0x00DE:
          want = 0x00A5;
          break;  // Ю
      }
    }
    if (before.message == WM_COMMAND && before.wParam == kCloseCommand) {
      expected_posts = 1;
      Check(calls.post_message == WM_CLOSE && calls.post_wParam == 0 && calls.post_lParam == 0,
            "the close command posts WM_CLOSE");
    }

    Check(!(ks[0] && ks[1]), "the Shift flags never stay at (1, 1)");
    Check(ks[0] == model_ks[0] && ks[1] == model_ks[1], "the Shift flags follow the state table");
    Check(bCyr == model_cyr && (bCyr == 0 || bCyr == 0xFFFF), "the mode is 0 or 0xFFFF");
    Check(calls.posts == expected_posts, "one post for a toggle or the close command, else none");
    if (calls.posts) Check(calls.post_hwnd == chwnd, "posts go to the companion window");
    Check(msg.wParam == want, "only the four letters of WM_CHAR are rewritten");
    Check(msg.hwnd == before.hwnd && msg.message == before.message && msg.lParam == before.lParam &&
              msg.time == before.time && msg.pt.x == before.pt.x && msg.pt.y == before.pt.y,
          "the rest of the record is left alone");
    Check(calls.next_hooks == 1 && calls.code == code && calls.wParam == data[11] &&
              calls.lParam == reinterpret_cast<LPARAM>(&msg),
          "the call goes on to the next hook once, as received");
    Check(result == calls.next_result, "the next hook's result is returned");
  }
  REMOVEKBHOOK();
  return 0;
}
