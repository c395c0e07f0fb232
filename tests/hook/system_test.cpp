// The built library on the simulated system: loading and unloading, the hook's lifecycle as
// the companion drives it, typing tasks that share the library's state, and the hook chain.
#include "system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cyrkey_messages.h"
#include "library.h"
#include "test_util.h"
#include "win16.h"

namespace {

#define EXPECT_LINES(got, ...)                                                                  \
  do {                                                                                          \
    std::vector<std::string> expected_lines = __VA_ARGS__;                                      \
    std::vector<std::string> got_lines = (got);                                                 \
    EXPECT_EQ(got_lines, expected_lines) << "expected:\n"                                       \
                                         << testing_util::DumpLines(expected_lines) << "got:\n" \
                                         << testing_util::DumpLines(got_lines);                 \
  } while (0)

// A companion task with two windows and two typing tasks, with cyrkey loaded.
class OnTheSystem : public testing::Test {
 protected:
  void SetUp() override {
    companion_ = system_.CreateTask("companion");
    window_a_ = system_.CreateWindow(companion_, "A");
    window_b_ = system_.CreateWindow(companion_, "B");
    writer_ = system_.CreateWindow(system_.CreateTask("writer"), "writer");
    editor_ = system_.CreateWindow(system_.CreateTask("editor"), "editor");
    Load();
  }

  void Load() {
    std::string error;
    library_ = win16::Library::Load(system_, CYRKEY_LIBRARY, error);
    ASSERT_TRUE(library_) << error;
  }
  std::string Installed(unsigned hook) const {
    char line[96];
    std::snprintf(line, sizeof line,
                  "SetWindowsHookEx(WH_GETMESSAGE, hInstance 0x%04X, task 0x0000) = 0x%08X",
                  unsigned{library_->Instance()}, hook);
    return line;
  }

  // The window's task retrieves one queued message; the record as it arrives.
  MSG Deliver(HWND hwnd, UINT message, WPARAM wparam, LONG lparam) {
    EXPECT_TRUE(system_.Queue({hwnd, message, wparam, lparam, 0, {0, 0}}));
    std::optional<MSG> got = system_.GetMessage(system_.WindowTask(hwnd));
    EXPECT_TRUE(got);
    return got ? *got : MSG{};
  }
  void Key(HWND hwnd, unsigned scan, bool down = true) {
    Deliver(hwnd, down ? WM_KEYDOWN : WM_KEYUP, 0x10,
            static_cast<LONG>((scan << 16) | (down ? 1u : 0xC0000001u)));
  }
  // What the companion finds in its queue, one line per message and window.
  std::vector<std::string> CompanionReceives() {
    std::vector<std::string> lines;
    while (std::optional<MSG> msg = system_.GetMessage(companion_)) {
      char line[96];
      std::snprintf(
          line, sizeof line, "%s %s 0x%04X 0x%08X", system_.WindowName(msg->hwnd).c_str(),
          msg->message == WM_CYRMODE ? "WM_CYRMODE" : win16::MessageName(msg->message).c_str(),
          unsigned{msg->wParam}, static_cast<unsigned>(msg->lParam));
      lines.push_back(line);
    }
    return lines;
  }
  void Toggle(HWND from_left, HWND from_right) {
    Key(from_left, 0x2A);
    Key(from_right, 0x36);
  }

  win16::System system_;
  std::unique_ptr<win16::Library> library_;
  HTASK companion_ = 0;
  HWND window_a_ = 0, window_b_ = 0, writer_ = 0, editor_ = 0;
};

TEST_F(OnTheSystem, LoadRunsTheStartUpAndLibMain) {
  EXPECT_EQ(library_->StartResult(), 1);
  EXPECT_NE(library_->Instance(), 0);
  EXPECT_LINES(system_.TakeCalls(), {"UnlockSegment(0xFFFF)"});
}

// The hook procedure reaches every task once installed, and no task before or after.
TEST_F(OnTheSystem, HookServesEveryTaskWhileInstalled) {
  system_.TakeCalls();
  EXPECT_EQ(Deliver(writer_, WM_CHAR, 0xF7, 0).wParam, 0xF7);
  library_->SETKBHOOK(window_a_);
  EXPECT_LINES(system_.TakeCalls(), {Installed(1)});
  EXPECT_EQ(system_.HookCount(), 1u);
  EXPECT_EQ(Deliver(writer_, WM_CHAR, 0xF7, 0).wParam, 0xBF);
  EXPECT_EQ(Deliver(editor_, WM_CHAR, 0xD7, 0).wParam, 0xA1);
  EXPECT_EQ(Deliver(window_b_, WM_CHAR, 0xFE, 0).wParam, 0x7F);
  library_->REMOVEKBHOOK();
  EXPECT_LINES(system_.TakeCalls(), {"UnhookWindowsHookEx(0x00000001) = 1"});
  EXPECT_EQ(system_.HookCount(), 0u);
  EXPECT_EQ(Deliver(writer_, WM_CHAR, 0xDE, 0).wParam, 0xDE);
}

// The lifecycle table, with the calls each step makes of the system.
TEST_F(OnTheSystem, LifecycleAsTheCompanionDrivesIt) {
  system_.TakeCalls();
  library_->REMOVEKBHOOK();
  EXPECT_LINES(system_.TakeCalls(), {});
  library_->SETKBHOOK(window_a_);
  library_->SETKBHOOK(window_b_);
  EXPECT_LINES(system_.TakeCalls(), {Installed(1)});
  Toggle(writer_, writer_);
  EXPECT_LINES(CompanionReceives(), {"A WM_CYRMODE 0xFFFF 0x00000000"});
  library_->REMOVEKBHOOK();
  library_->REMOVEKBHOOK();
  EXPECT_LINES(system_.TakeCalls(), {"PostMessage(A, WM_USER+1000, 0xFFFF, 0x00000000) = 1",
                                     "UnhookWindowsHookEx(0x00000001) = 1"});
  // Installed again for another window, the mode carries on where it was.
  library_->SETKBHOOK(window_b_);
  Toggle(writer_, writer_);
  EXPECT_LINES(CompanionReceives(), {"B WM_CYRMODE 0x0000 0x00000000"});
  Deliver(editor_, WM_COMMAND, 10010, 0);
  EXPECT_LINES(CompanionReceives(), {"B WM_CLOSE 0x0000 0x00000000"});
}

// Only a fresh load starts the mode off again, and an unload really drops the old data.
TEST_F(OnTheSystem, FreshLoadStartsFromZero) {
  library_->SETKBHOOK(window_a_);
  Toggle(writer_, writer_);
  Key(writer_, 0x2A);  // left Shift seen, pending
  library_->REMOVEKBHOOK();
  win16::Library::Unloaded unloaded = library_->Unload();
  EXPECT_EQ(unloaded.wep_result, 1);
  EXPECT_EQ(unloaded.hooks_dropped, 0u);
  EXPECT_TRUE(unloaded.unmapped);
  library_.reset();
  Load();
  library_->SETKBHOOK(window_b_);
  Key(writer_, 0x36);  // the left Shift from before the load is forgotten
  Toggle(writer_, writer_);
  EXPECT_LINES(CompanionReceives(),
               {"A WM_CYRMODE 0xFFFF 0x00000000", "B WM_CYRMODE 0xFFFF 0x00000000"});
}

// Unloading does not remove the hook: WEP makes no call. The system forgets the hook of
// the unmapped library rather than call into it.
TEST_F(OnTheSystem, UnloadLeavesTheHookToTheSystem) {
  library_->SETKBHOOK(window_a_);
  system_.TakeCalls();
  win16::Library::Unloaded unloaded = library_->Unload();
  EXPECT_LINES(system_.TakeCalls(), {});
  EXPECT_EQ(unloaded.hooks_dropped, 1u);
  EXPECT_EQ(system_.HookCount(), 0u);
  EXPECT_EQ(Deliver(writer_, WM_CHAR, 0xF7, 0).wParam, 0xF7);
}

TEST_F(OnTheSystem, RefusedHook) {
  system_.TakeCalls();
  system_.RefuseHooks(true);
  library_->SETKBHOOK(window_a_);
  EXPECT_LINES(system_.TakeCalls(), {Installed(0)});
  Toggle(writer_, writer_);
  Deliver(writer_, WM_COMMAND, 10010, 0);
  EXPECT_EQ(Deliver(writer_, WM_CHAR, 0xF7, 0).wParam, 0xF7);
  EXPECT_LINES(CompanionReceives(), {});
  library_->SETKBHOOK(window_a_);
  library_->REMOVEKBHOOK();
  EXPECT_LINES(system_.TakeCalls(), {"UnhookWindowsHookEx(0x00000000) = 0"});
  system_.RefuseHooks(false);
  library_->SETKBHOOK(window_b_);
  EXPECT_LINES(system_.TakeCalls(), {Installed(1)});
  EXPECT_EQ(Deliver(writer_, WM_CHAR, 0xF7, 0).wParam, 0xBF);
}

// One Shift state for the whole system: the two Shift keys may come from two tasks, and a
// key in a third task between them prevents the toggle.
TEST_F(OnTheSystem, TypingTasksShareTheShiftState) {
  library_->SETKBHOOK(window_a_);
  Key(writer_, 0x2A);
  Key(editor_, 0x36, false);
  EXPECT_LINES(CompanionReceives(), {"A WM_CYRMODE 0xFFFF 0x00000000"});
  Key(editor_, 0x36);
  Key(writer_, 0x20);
  Key(editor_, 0x2A);
  EXPECT_LINES(CompanionReceives(), {});
  Key(writer_, 0x36);
  EXPECT_LINES(CompanionReceives(), {"A WM_CYRMODE 0x0000 0x00000000"});
}

// Hooks around cyrkey's, one installed before it and one after.
LRESULT observed_next = 0;
std::vector<std::string> observed;
HHOOK newer_hook = 0, older_hook = 0;

LRESULT CALLBACK Newer(int code, WPARAM wparam, LPARAM lparam) {
  const MSG& msg = *reinterpret_cast<const MSG*>(lparam);
  observed.push_back("newer sees " + std::to_string(msg.wParam));
  observed_next = CallNextHookEx(newer_hook, code, wparam, lparam);
  return 0;
}
LRESULT CALLBACK Older(int code, WPARAM wparam, LPARAM lparam) {
  const MSG& msg = *reinterpret_cast<const MSG*>(lparam);
  observed.push_back("older sees " + std::to_string(msg.wParam));
  return CallNextHookEx(older_hook, code, wparam, lparam) + 0x5151;
}

TEST_F(OnTheSystem, ChainRunsNewestFirstEachHandingOn) {
  observed.clear();
  older_hook = SetWindowsHookEx(WH_GETMESSAGE, Older, 0, 0);
  library_->SETKBHOOK(window_a_);
  newer_hook = SetWindowsHookEx(WH_GETMESSAGE, Newer, 0, 0);
  EXPECT_EQ(Deliver(writer_, WM_CHAR, 0xF7, 0).wParam, 0xBF);
  EXPECT_LINES(observed, {"newer sees 247", "older sees 191"});
  EXPECT_EQ(observed_next, 0x5151);  // the older hook's result, through cyrkey
  library_->REMOVEKBHOOK();
  UnhookWindowsHookEx(newer_hook);
  UnhookWindowsHookEx(older_hook);
}

// A hook for one task serves that task only.
TEST_F(OnTheSystem, TaskHookServesItsTaskOnly) {
  observed.clear();
  older_hook = SetWindowsHookEx(WH_GETMESSAGE, Older, 0, system_.WindowTask(editor_));
  Deliver(writer_, WM_CHAR, 1, 0);
  Deliver(editor_, WM_CHAR, 2, 0);
  EXPECT_LINES(observed, {"older sees 2"});
  UnhookWindowsHookEx(older_hook);
}

TEST(Loading, MissingLibraryIsReported) {
  win16::System system;
  std::string error;
  EXPECT_FALSE(win16::Library::Load(system, "/nonexistent/libcyrkey.so", error));
  EXPECT_NE(error.find("/nonexistent/libcyrkey.so"), std::string::npos) << error;
}

}  // namespace
