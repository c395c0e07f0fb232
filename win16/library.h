// Loading and unloading a library on the simulated system, as the platform's loader does:
// map it, run its start-up entry (which runs LIBMAIN), find its exports; at unload call WEP,
// then unmap it, so that a fresh load starts from zeroed data.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "system.h"
#include "win16.h"

namespace win16 {

class Library {
 public:
  // The loaded library, or nullptr with the reason in error: it cannot be mapped (for one,
  // because the host does not provide a platform call it imports), it lacks the start-up
  // entry or an export, or its start-up refuses the load. A name without a directory is
  // looked for beside the running program first.
  static std::unique_ptr<Library> Load(System& system, const std::string& name, std::string& error);
  ~Library();  // unloads if still loaded
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  HINSTANCE Instance() const { return instance_; }
  int StartResult() const { return start_result_; }

  void SETKBHOOK(HWND hwnd) { set_hook_(hwnd); }
  void REMOVEKBHOOK() { remove_hook_(); }

  struct Unloaded {
    int wep_result = 0;
    std::size_t hooks_dropped = 0;  // hooks the library left installed
    bool unmapped = false;          // false: something kept the object in memory
  };
  // WEP, then the system forgets the library's hooks (their code is about to go), then the
  // object is unmapped. Only the first call does anything.
  Unloaded Unload();

 private:
  using StartEntry = int (*)(HINSTANCE, WORD, LPSTR);
  using ExitEntry = int (*)(int);
  using SetHookEntry = void (*)(HWND);
  using RemoveHookEntry = void (*)();

  Library(System& system, std::string path) : system_(system), path_(std::move(path)) {}

  System& system_;
  std::string path_;
  void* object_ = nullptr;
  HINSTANCE instance_ = 0;
  int start_result_ = 0;
  ExitEntry wep_ = nullptr;
  SetHookEntry set_hook_ = nullptr;
  RemoveHookEntry remove_hook_ = nullptr;
};

}  // namespace win16
