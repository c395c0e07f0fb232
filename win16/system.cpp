// The simulated system's tasks, windows, queues and hook chain, and the platform calls that a
// hosted library imports; the host exports those calls so the library binds to them at load.
#include "system.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace win16 {
namespace {

System* the_system = nullptr;

// A call with no system running is a fault of the host; it cannot be reported to a
// library that ignores every result, so it ends the program.
System& Current() {
  if (the_system == nullptr) {
    std::fputs("win16: a platform call with no system running\n", stderr);
    std::abort();
  }
  return *the_system;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

struct NamedMessage {
  UINT message;
  const char* name;
};
constexpr NamedMessage kMessageNames[] = {
    {WM_CLOSE, "WM_CLOSE"},     {WM_KEYDOWN, "WM_KEYDOWN"},       {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},       {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"},
    {WM_COMMAND, "WM_COMMAND"},
};

}  // namespace

std::string MessageName(UINT message) {
  for (const NamedMessage& m : kMessageNames)
    if (m.message == message) return m.name;
  if (message >= WM_USER) return Format("WM_USER+%u", unsigned{message} - WM_USER);
  return Format("0x%04X", unsigned{message});
}

System::System() {
  if (the_system != nullptr) throw std::logic_error("a second system while one is running");
  the_system = this;
}

System::~System() {
  the_system = nullptr;
}

WORD System::NewHandle() {
  WORD handle = next_handle_;
  next_handle_ = static_cast<WORD>(next_handle_ + 2);
  return handle;
}

HTASK System::CreateTask(std::string name) {
  tasks_.push_back({NewHandle(), std::move(name), {}});
  return tasks_.back().handle;
}

HWND System::CreateWindow(HTASK task, std::string name) {
  windows_.push_back({NewHandle(), task, std::move(name)});
  return windows_.back().handle;
}

HINSTANCE System::NewInstance() {
  return NewHandle();
}

System::Task* System::FindTaskRecord(HTASK task) {
  for (Task& t : tasks_)
    if (t.handle == task) return &t;
  return nullptr;
}

const System::Task* System::FindTaskRecord(HTASK task) const {
  return const_cast<System*>(this)->FindTaskRecord(task);
}

const System::Window* System::FindWindowRecord(HWND hwnd) const {
  for (const Window& w : windows_)
    if (w.handle == hwnd) return &w;
  return nullptr;
}

HTASK System::FindTask(std::string_view name) const {
  for (const Task& t : tasks_)
    if (t.name == name) return t.handle;
  return 0;
}

HWND System::FindWindow(std::string_view name) const {
  for (const Window& w : windows_)
    if (w.name == name) return w.handle;
  return 0;
}

HTASK System::WindowTask(HWND hwnd) const {
  const Window* w = FindWindowRecord(hwnd);
  return w ? w->task : 0;
}

std::string System::TaskName(HTASK task) const {
  const Task* t = FindTaskRecord(task);
  return t ? t->name : Format("0x%04X", unsigned{task});
}

std::string System::WindowName(HWND hwnd) const {
  const Window* w = FindWindowRecord(hwnd);
  return w ? w->name : Format("0x%04X", unsigned{hwnd});
}

bool System::Queue(MSG msg) {
  Task* task = FindTaskRecord(WindowTask(msg.hwnd));
  if (task == nullptr) return false;
  msg.time = ++ticks_;
  task->queue.push_back(msg);
  return true;
}

const MSG* System::NextMessage(HTASK task) const {
  const Task* t = FindTaskRecord(task);
  return t && !t->queue.empty() ? &t->queue.front() : nullptr;
}

std::optional<MSG> System::GetMessage(HTASK task) {
  Task* t = FindTaskRecord(task);
  if (t == nullptr || t->queue.empty()) return std::nullopt;
  MSG msg = t->queue.front();
  t->queue.pop_front();
  HTASK outer = std::exchange(current_task_, task);
  CallFrom(0, HC_ACTION, 0, reinterpret_cast<LPARAM>(&msg));
  current_task_ = outer;
  return msg;
}

// Runs the first hook at or after index that serves the retrieving task; 0 past the end.
LRESULT System::CallFrom(std::size_t index, int code, WPARAM wparam, LPARAM lparam) {
  for (; index < chain_.size(); ++index)
    if (Serves(chain_[index])) return chain_[index].proc(code, wparam, lparam);
  return 0;
}

std::size_t System::DropHooks(HINSTANCE instance) {
  return std::erase_if(chain_, [&](const Hook& h) { return h.instance == instance; });
}

std::vector<std::string> System::TakeCalls() {
  return std::exchange(calls_, {});
}

HHOOK System::SetHook(int id_hook, HOOKPROC proc, HINSTANCE instance, HTASK task) {
  HHOOK handle = 0;
  if (!refuse_hooks_ && id_hook == WH_GETMESSAGE && proc != nullptr) {
    handle = next_hook_++;
    chain_.insert(chain_.begin(), {handle, proc, instance, task});
  }
  Log(Format("SetWindowsHookEx(%s, hInstance 0x%04X, task 0x%04X) = 0x%08X",
             id_hook == WH_GETMESSAGE ? "WH_GETMESSAGE" : std::to_string(id_hook).c_str(),
             unsigned{instance}, unsigned{task}, unsigned{handle}));
  return handle;
}

LRESULT System::CallNextHook(HHOOK hhook, int code, WPARAM wparam, LPARAM lparam) {
  auto at =
      std::find_if(chain_.begin(), chain_.end(), [&](const Hook& h) { return h.handle == hhook; });
  if (at == chain_.end()) return 0;
  return CallFrom(static_cast<std::size_t>(at - chain_.begin()) + 1, code, wparam, lparam);
}

BOOL System::Unhook(HHOOK hhook) {
  bool found = std::erase_if(chain_, [&](const Hook& h) { return h.handle == hhook; }) != 0;
  Log(Format("UnhookWindowsHookEx(0x%08X) = %d", unsigned{hhook}, found));
  return found ? TRUE : FALSE;
}

BOOL System::Post(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG msg{hwnd, message, wparam, static_cast<LONG>(lparam), 0, {0, 0}};
  bool queued = Queue(msg);
  Log(Format("PostMessage(%s, %s, 0x%04X, 0x%08X) = %d", WindowName(hwnd).c_str(),
             MessageName(message).c_str(), unsigned{wparam}, static_cast<unsigned>(lparam),
             queued));
  return queued ? TRUE : FALSE;
}

void System::Unlock(UINT segment) {
  Log(Format("UnlockSegment(0x%04X)", unsigned{segment}));
}

}  // namespace win16

// The platform calls as the library imports them.
extern "C" {

HHOOK WINAPI SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hInstance, HTASK hTask) {
  return win16::Current().SetHook(idHook, lpfn, hInstance, hTask);
}

LRESULT WINAPI CallNextHookEx(HHOOK hhook, int code, WPARAM wParam, LPARAM lParam) {
  return win16::Current().CallNextHook(hhook, code, wParam, lParam);
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hhook) {
  return win16::Current().Unhook(hhook);
}

BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return win16::Current().Post(hwnd, message, wParam, lParam);
}

void WINAPI UnlockSegment(UINT uSegment) {
  win16::Current().Unlock(uSegment);
}

}  // extern "C"
