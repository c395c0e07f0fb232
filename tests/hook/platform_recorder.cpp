// The recording platform calls.
#include "platform_recorder.h"

#include <cstdio>
#include <utility>

namespace recorder {
namespace {

Answers answers;
std::vector<std::string> calls;
HOOKPROC last_proc = nullptr;

template <typename... Args>
void Record(const char* format, Args... args) {
  char line[160];
  std::snprintf(line, sizeof line, format, args...);
  calls.push_back(line);
}

}  // namespace

void Reset(Answers a) {
  answers = a;
  calls.clear();
  last_proc = nullptr;
}

std::vector<std::string> TakeCalls() {
  return std::exchange(calls, {});
}

HOOKPROC LastHookProc() {
  return last_proc;
}

}  // namespace recorder

extern "C" {

HHOOK WINAPI SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hInstance, HTASK hTask) {
  recorder::last_proc = lpfn;
  recorder::Record("SetWindowsHookEx(%d, 0x%04X, %u)", idHook, unsigned{hInstance},
                   unsigned{hTask});
  return recorder::answers.hook;
}

LRESULT WINAPI CallNextHookEx(HHOOK hhook, int code, WPARAM wParam, LPARAM lParam) {
  recorder::Record("CallNextHookEx(0x%08X, %d, 0x%04X, %p)", unsigned{hhook}, code,
                   unsigned{wParam}, reinterpret_cast<void*>(lParam));
  return recorder::answers.next_result;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hhook) {
  recorder::Record("UnhookWindowsHookEx(0x%08X)", unsigned{hhook});
  return hhook != 0;
}

BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  recorder::Record("PostMessage(0x%04X, 0x%04X, 0x%04X, %ld)", unsigned{hwnd}, unsigned{message},
                   unsigned{wParam}, static_cast<long>(lParam));
  return TRUE;
}

void WINAPI UnlockSegment(UINT uSegment) {
  recorder::Record("UnlockSegment(0x%04X)", unsigned{uSegment});
}

}  // extern "C"
