// cyrkey-sim: loads cyrkey into the simulated system beside a companion task and typing
// tasks, runs a script of events on them and prints what every task received. See
// docs/cyrkey-sim.1.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cyrkey_messages.h"
#include "help_text.h"
#include "library.h"
#include "script.h"
#include "system.h"
#include "win16.h"

namespace {

constexpr char kDefaultLibrary[] = "libcyrkey.so";
constexpr char kCompanion[] = "companion", kCompanionWindow[] = "main", kFirstTask[] = "writer";
constexpr int kScriptError = 2, kHostError = 1;

std::string Name(UINT message) {
  return message == WM_CYRMODE ? "WM_CYRMODE" : win16::MessageName(message);
}

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// A failure that ends the run: its exit code and its message.
struct Failure {
  int code = 0;
  std::string message;
};

class Session {
 public:
  explicit Session(std::string library_path) : library_path_(std::move(library_path)) {
    companion_ = system_.CreateTask(kCompanion);
    tasks_.push_back(companion_);
    system_.CreateWindow(companion_, kCompanionWindow);
    SelectTask(kFirstTask);
  }

  // Runs one event; an event that cannot run now gives a script error.
  Failure Do(const sim::Event& event);
  Failure Load();
  // Leaves the library as a finished run would, without a word.
  void Finish() {
    if (library_) library_->Unload();
  }

 private:
  Failure NeedLibrary() const {
    if (library_) return {};
    return {kScriptError, "cyrkey is not loaded"};
  }
  Failure Unload();
  void SelectTask(const std::string& name);
  HWND WindowFor(const std::string& name);
  void Input(const std::vector<MSG>& input);
  void Drain();
  void PrintReceipt(HTASK task, const MSG& queued, const MSG& received);
  void PrintCalls(bool none_note);

  win16::System system_;
  std::string library_path_;
  std::unique_ptr<win16::Library> library_;
  HTASK companion_ = 0;
  HTASK current_ = 0;
  HWND current_window_ = 0;
  std::vector<HTASK> tasks_;  // in order of creation
};

Failure Session::Load() {
  if (library_) return {kScriptError, "cyrkey is already loaded"};
  std::string error;
  library_ = win16::Library::Load(system_, library_path_, error);
  if (!library_) return {kHostError, "cannot load " + library_path_ + ": " + error};
  PrintCalls(false);
  Print("   cyrkey loaded, instance " + Hex(library_->Instance(), 4));
  return {};
}

Failure Session::Unload() {
  if (Failure f = NeedLibrary(); f.code) return f;
  win16::Library::Unloaded unloaded = library_->Unload();
  library_.reset();
  PrintCalls(false);
  Print("   WEP(0) = " + std::to_string(unloaded.wep_result));
  if (unloaded.hooks_dropped) Print("   the system drops the hook that cyrkey left installed");
  if (!unloaded.unmapped) return {kHostError, "cyrkey stayed in memory after its unload"};
  Print("   cyrkey unloaded");
  return {};
}

void Session::SelectTask(const std::string& name) {
  current_ = system_.FindTask(name);
  if (current_ == 0) {
    current_ = system_.CreateTask(name);
    tasks_.push_back(current_);
    system_.CreateWindow(current_, name);
  }
  current_window_ =
      current_ == companion_ ? system_.FindWindow(kCompanionWindow) : system_.FindWindow(name);
}

// The named window, made for the companion if there is none of that name.
HWND Session::WindowFor(const std::string& name) {
  HWND hwnd = system_.FindWindow(name);
  return hwnd ? hwnd : system_.CreateWindow(companion_, name);
}

void Session::PrintCalls(bool none_note) {
  bool any = false;
  for (const std::string& call : system_.TakeCalls()) {
    // Posts show up where they arrive.
    if (call.rfind("PostMessage(", 0) == 0) continue;
    Print("   " + call);
    any = true;
  }
  if (!any && none_note) Print("   no system call");
}

// Every task takes what waits for it, each message through the hook chain: the task that got
// the input first, then the others in order of creation, until no queue holds anything.
void Session::Drain() {
  std::vector<HTASK> order{current_};
  order.insert(order.end(), tasks_.begin(), tasks_.end());
  for (bool any = true; any;) {
    any = false;
    for (HTASK task : order) {
      while (const MSG* next = system_.NextMessage(task)) {
        MSG queued = *next;
        PrintReceipt(task, queued, *system_.GetMessage(task));
        any = true;
      }
    }
  }
}

// "writer receives WM_CHAR wParam=0x00BF lParam=0x00000000 (was wParam=0x00F7)"; the window
// is named where it is not the task's own.
void Session::PrintReceipt(HTASK task, const MSG& queued, const MSG& received) {
  std::string line = "   " + system_.TaskName(task);
  if (std::string window = system_.WindowName(received.hwnd); window != system_.TaskName(task))
    line += " at " + window;
  line += " receives " + Name(received.message) + " wParam=" + Hex(received.wParam, 4) +
          " lParam=" + Hex(static_cast<DWORD>(received.lParam), 8);
  if (queued.wParam != received.wParam) line += " (was wParam=" + Hex(queued.wParam, 4) + ")";
  if (queued.lParam != received.lParam)
    line += " (was lParam=" + Hex(static_cast<DWORD>(queued.lParam), 8) + ")";
  if (queued.message != received.message) line += " (was " + Name(queued.message) + ")";
  Print(line);
}

void Session::Input(const std::vector<MSG>& input) {
  for (MSG msg : input) {
    msg.hwnd = current_window_;
    system_.Queue(msg);
  }
}

Failure Session::Do(const sim::Event& event) {
  using Kind = sim::Event::Kind;
  switch (event.kind) {
    case Kind::kInput:
      Input(event.input);
      break;
    case Kind::kTask:
      if (event.name != kCompanion && system_.FindTask(event.name) == 0 &&
          system_.FindWindow(event.name) != 0)
        return {kScriptError, "\"" + event.name + "\" names a window of the companion"};
      SelectTask(event.name);
      break;
    case Kind::kSetKbHook:
      if (Failure f = NeedLibrary(); f.code) return f;
      library_->SETKBHOOK(WindowFor(event.name));
      PrintCalls(true);
      break;
    case Kind::kRemoveKbHook:
      if (Failure f = NeedLibrary(); f.code) return f;
      library_->REMOVEKBHOOK();
      PrintCalls(true);
      break;
    case Kind::kLoad:
      if (Failure f = Load(); f.code) return f;
      break;
    case Kind::kUnload:
      if (Failure f = Unload(); f.code) return f;
      break;
    case Kind::kRefuseHooks:
      system_.RefuseHooks(event.refuse);
      break;
  }
  Drain();
  PrintCalls(false);
  return {};
}

}  // namespace

// Reports a failure on standard error, after what was printed so far.
int Report(const std::string& where, const Failure& failure) {
  std::fflush(stdout);
  std::fprintf(stderr, "cyrkey-sim: %s%s\n", where.c_str(), failure.message.c_str());
  return failure.code;
}

int main(int argc, char** argv) {
  std::string library = kDefaultLibrary;
  const char* script = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::printf("%.*s\n", static_cast<int>(help::kUsage.size()), help::kUsage.data());
      return 0;
    }
    if (arg == "--version") {
      std::printf("cyrkey-sim %.*s\n", static_cast<int>(help::kVersion.size()),
                  help::kVersion.data());
      return 0;
    }
    if (arg == "-l" && i + 1 < argc) {
      library = argv[++i];
    } else if ((arg.size() > 1 && arg[0] == '-') || script != nullptr) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(help::kUsage.size()), help::kUsage.data());
      return kScriptError;
    } else {
      script = argv[i];
    }
  }

  std::ifstream file;
  std::istream* in = &std::cin;
  std::string where = "line ";
  if (script != nullptr && std::strcmp(script, "-") != 0) {
    file.open(script, std::ios::binary);
    if (!file) return Report("", {kHostError, std::string("cannot open ") + script});
    in = &file;
    where = std::string(script) + ":";
  }

  Session session(library);
  Print("start: load cyrkey");
  if (Failure f = session.Load(); f.code) return Report("", f);
  std::string line;
  for (int number = 1; std::getline(*in, line); ++number) {
    sim::ReadLine read = sim::ReadScriptLine(line);
    Failure failure{kScriptError, read.error};
    if (read.error.empty()) {
      if (!read.event) continue;
      Print(std::to_string(number) + ": " + std::string(sim::ScriptText(line)));
      failure = session.Do(*read.event);
    }
    if (failure.code) {
      session.Finish();
      return Report(where + std::to_string(number) + ": ", failure);
    }
  }
  session.Finish();
  return 0;
}
