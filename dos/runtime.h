// How a run ends when it cannot go on: the run-time error report, Ctrl-Break, and the
// work that every stop does first (complete output blocks to disk, the screen restored).
#pragma once

#include <string_view>

namespace dos {

// The file operation that failed; it becomes the offset of the reported place, so that a
// report tells which step stopped the run.
enum class Op : unsigned {
  kOpen = 0x10,
  kCreate = 0x20,
  kRead = 0x30,
  kEndTest = 0x40,
  kWrite = 0x50,
  kClose = 0x60,
};

// The run-time error numbers, as the manual pages list them: the DOS numbers that a failed
// file operation ends a run with. DosError gives no other.
inline constexpr int kRunTimeErrors[] = {2, 3, 4, 5, 6, 100, 101, 152, 160, 161};
constexpr bool IsRunTimeError(int n) {
  for (int e : kRunTimeErrors)
    if (e == n) return true;
  return false;
}

// The DOS error number for an OS error number met by op. The name is needed for one case:
// a missing file in a missing directory is "path not found" on DOS, "no such file" here.
int DosError(int os_error, Op op, const char* name = nullptr);

// Writes "Runtime error NNN at 0000:XXXX." and CR LF to standard output and ends the
// program with exit code code. Output files are not closed: their partial blocks are lost.
[[noreturn]] void RunError(int code, Op op);

// A failed operation on a file: first a line on standard error that a user can act on,
// "cyrout: cannot open 'missing.tex': No such file or directory", then the run-time
// error report of DosError(os_error, op, file) as RunError writes it. file is the name
// as given, or empty for the standard input or output.
[[noreturn]] void FileError(Op op, std::string_view file, int os_error);
// The same with the error number and the reason given, for a refusal of our own.
[[noreturn]] void FileError(Op op, std::string_view file, int code, std::string_view reason);

// Ends a run that has done its work with text on standard error that says more of it (the
// messages of a program that read its output): the stop hooks first, so that the text
// stands below the screen, then the exit with code. Each "\n" of text ends its line as
// the platform ends the lines on standard error.
[[noreturn]] void EndWithReport(int code, std::string_view text);

// The name that begins the lines on standard error.
void SetProgramName(std::string_view name);
// A line that every stop writes on standard error after what failed, for what the run
// leaves unfinished (a book's folder, say), after the program's name; empty for none.
void SetStopNote(std::string_view note);
// What ends the program at a stop, in place of the process's exit: a fuzzer that runs the
// work of many runs in one process turns a stop into a throw of its own, so that the
// input that led there is kept. The handler must not return; null restores the exit.
void SetStopExit(void (*exit)(int code));
// While the output is the standard output, the report goes to standard error instead:
// it must not become part of the output.
void ReportOnStandardError(bool on);

// Ends the program after Ctrl-Break: "^C" and a new line on the screen, exit code 255.
[[noreturn]] void Break();

// Ctrl-Break is noticed by the screen output and by every wait (see Wait), which call this.
void InstallBreakHandler();
bool BreakPending();
inline void PollBreak() {
  if (BreakPending()) Break();
}

// The one rule by which Ctrl-Break ends every wait. A wait is a call that may wait for a
// peer: a read of a pipe, a FIFO or the terminal, a write to one of them, the open of a
// FIFO. The loop around such calls holds a Wait; while it does, the platform cuts every
// such call short within kWaitSliceMs (minus kInterrupted, or the part it moved), so that
// a break that comes just before the call still ends it. Before each call the loop asks
// GiveUp():
//   - while the program runs, a pending Ctrl-Break ends the loop and the caller takes the
//     break: a partial count is progress only until a break is pending;
//   - in the work of a stop (the flush of complete blocks, the screen's restore, the
//     report), the loop goes on while its peer moves, and ends once the peer has taken
//     nothing for kStopPatienceMs, or at a further Ctrl-Break: the stop never waits for
//     a reader that never reads again or for a stopped terminal.
inline constexpr int kWaitSliceMs = 50, kStopPatienceMs = 250;

class Wait {
 public:
  enum Mode { kRunning, kStopping };
  explicit Wait(Mode mode);
  ~Wait();
  Wait(const Wait&) = delete;
  Wait& operator=(const Wait&) = delete;

  bool GiveUp();
  // The last call moved something: the peer is still there.
  void Moved();

 private:
  Mode mode_;
  int breaks_;  // Ctrl-Breaks noticed when the wait began
  long long moved_ms_;
};

// Something to do at every stop, before the program ends; newest first. A stop hook must
// not stop the program itself.
struct StopHook {
  virtual void AtStop(bool breaking) = 0;
  StopHook* next_hook = nullptr;

 protected:
  ~StopHook() = default;
};
void AddStopHook(StopHook& hook);

// Something to do before the program may wait for input, such as a screen drawing the line
// count it holds back: at the terminal a user sees the count of what was typed so far.
void SetInputWaitHook(void (*hook)());
void BeforeInputWait();
void RemoveStopHook(StopHook& hook);

}  // namespace dos
