// The simulated Windows 3.1 system that hosts cyrkey: tasks with their message queues,
// windows, the chain of message hooks, and the USER and KERNEL calls of win16.h, which act
// on the one System that exists at the time. Tasks run one at a time, as on the platform.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win16.h"

namespace win16 {

// "WM_KEYDOWN" for the platform's messages, "WM_USER+n" for private ones, else hex.
std::string MessageName(UINT message);

class System {
 public:
  // The new system is the one the platform calls reach; only one may exist at a time.
  System();
  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  HTASK CreateTask(std::string name);
  HWND CreateWindow(HTASK task, std::string name);
  HTASK FindTask(std::string_view name) const;  // 0 if there is none
  HWND FindWindow(std::string_view name) const;
  HTASK WindowTask(HWND hwnd) const;
  std::string TaskName(HTASK task) const;
  std::string WindowName(HWND hwnd) const;  // hex for a window that does not exist

  // A fresh instance handle for a library being loaded.
  HINSTANCE NewInstance();

  // Appends a message to the queue of the task that owns msg.hwnd, as input or a post
  // does. False, and nothing queued, for a window that does not exist.
  bool Queue(MSG msg);
  // The message the task would take next, or nullptr; valid until the queue changes.
  const MSG* NextMessage(HTASK task) const;
  // The task takes the first message of its queue; every hook in the chain that serves the
  // task sees it first, newest first. The record as the task receives it, if there was one.
  std::optional<MSG> GetMessage(HTASK task);

  // While refusing, SetWindowsHookEx installs nothing and returns 0.
  void RefuseHooks(bool refuse) { refuse_hooks_ = refuse; }
  std::size_t HookCount() const { return chain_.size(); }
  // Takes the hooks of a library instance out of the chain; how many there were.
  std::size_t DropHooks(HINSTANCE instance);

  // One line for each call of SetWindowsHookEx, UnhookWindowsHookEx, PostMessage and
  // UnlockSegment since the last TakeCalls, in order. CallNextHookEx is left out: every
  // retrieval makes it.
  std::vector<std::string> TakeCalls();

  // The platform calls; the C functions of win16.h forward here.
  HHOOK SetHook(int id_hook, HOOKPROC proc, HINSTANCE instance, HTASK task);
  LRESULT CallNextHook(HHOOK hhook, int code, WPARAM wparam, LPARAM lparam);
  BOOL Unhook(HHOOK hhook);
  BOOL Post(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Unlock(UINT segment);

 private:
  struct Task {
    HTASK handle;
    std::string name;
    std::deque<MSG> queue;
  };
  struct Window {
    HWND handle;
    HTASK task;
    std::string name;
  };
  struct Hook {
    HHOOK handle;
    HOOKPROC proc;
    HINSTANCE instance;
    HTASK task;  // 0: every task
  };

  WORD NewHandle();
  Task* FindTaskRecord(HTASK task);
  const Task* FindTaskRecord(HTASK task) const;
  const Window* FindWindowRecord(HWND hwnd) const;
  bool Serves(const Hook& hook) const { return hook.task == 0 || hook.task == current_task_; }
  LRESULT CallFrom(std::size_t index, int code, WPARAM wparam, LPARAM lparam);
  void Log(std::string line) { calls_.push_back(std::move(line)); }

  std::vector<Task> tasks_;
  std::vector<Window> windows_;
  std::vector<Hook> chain_;  // newest first
  std::vector<std::string> calls_;
  WORD next_handle_ = 0x0010;
  HHOOK next_hook_ = 1;
  DWORD ticks_ = 0;
  HTASK current_task_ = 0;
  bool refuse_hooks_ = false;
};

}  // namespace win16
