// The library's entries on their own: LIBMAIN and the start-up entry, WEP, and the hook's
// installation and removal, as runs of calls against the recorded platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "letter_access.h"
#include "platform_recorder.h"
#include "test_util.h"

namespace {

using testing_util::DumpLines;

constexpr HWND kWindowA = 0x0A0A, kWindowB = 0x0B0B;
constexpr HINSTANCE kInstance = 0x0510;
constexpr HHOOK kHook = 0x00C0FFEE;

// One step of a run: what the companion does, the platform calls it must cause, and the
// shared state after it.
struct Step {
  enum Action { kSet, kRemove, kToggle } action;
  HWND hwnd;  // for kSet
  std::vector<std::string> calls;
  WORD bHooked;
  HWND chwnd;
  HHOOK hhook;
  WORD bCyr;
};

class Exports : public testing::Test {
 protected:
  void SetUp() override {
    letter::ClearShared();
    letter::Shared().hInst = kInstance;
    recorder::Reset();
  }
  void TearDown() override { letter::ClearShared(); }

  // Runs the steps; a toggle is a left and a right Shift key-down through the hook
  // procedure, whose posts and hand-ons are left out of the comparison.
  void Run(const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      std::vector<std::string> got;
      if (step.action == Step::kSet) SETKBHOOK(step.hwnd);
      if (step.action == Step::kRemove) REMOVEKBHOOK();
      got = recorder::TakeCalls();
      if (step.action == Step::kToggle) {
        MSG left{0, WM_KEYDOWN, 0x10, 0x002A0001, 0, {0, 0}};
        MSG right{0, WM_KEYDOWN, 0x10, 0x00360001, 0, {0, 0}};
        KBHOOKPROC(0, 0, reinterpret_cast<LPARAM>(&left));
        KBHOOKPROC(0, 0, reinterpret_cast<LPARAM>(&right));
        for (const std::string& call : recorder::TakeCalls())
          if (call.rfind("PostMessage", 0) == 0) got.push_back(call);
      }
      EXPECT_EQ(got, step.calls) << "step " << i << "\nexpected:\n"
                                 << DumpLines(step.calls) << "got:\n"
                                 << DumpLines(got);
      letter::SharedState s = letter::Shared();
      EXPECT_EQ(s.bHooked, step.bHooked) << "step " << i;
      EXPECT_EQ(s.chwnd, step.chwnd) << "step " << i;
      EXPECT_EQ(s.hhook, step.hhook) << "step " << i;
      EXPECT_EQ(s.bCyr, step.bCyr) << "step " << i;
    }
  }
};

const std::string kSetCall = "SetWindowsHookEx(3, 0x0510, 0)";
const std::string kRemoveCall = "UnhookWindowsHookEx(0x00C0FFEE)";

TEST_F(Exports, SetTwiceKeepsTheFirstWindow) {
  Run({
      {Step::kSet, kWindowA, {kSetCall}, 1, kWindowA, kHook, 0},
      {Step::kSet, kWindowB, {}, 1, kWindowA, kHook, 0},
      {Step::kToggle, 0, {"PostMessage(0x0A0A, 0x07E8, 0xFFFF, 0)"}, 1, kWindowA, kHook, 0xFFFF},
  });
  EXPECT_EQ(recorder::LastHookProc(), &KBHOOKPROC);
}

TEST_F(Exports, RemoveWhenNotHookedCallsNothing) {
  Run({
      {Step::kRemove, 0, {}, 0, 0, 0, 0},
      {Step::kSet, kWindowA, {kSetCall}, 1, kWindowA, kHook, 0},
      {Step::kRemove, 0, {kRemoveCall}, 0, kWindowA, kHook, 0},
      {Step::kRemove, 0, {}, 0, kWindowA, kHook, 0},
  });
}

// bCyr lives as long as the library, across a removal and a new installation.
TEST_F(Exports, ReinstallWithAnotherWindowKeepsTheMode) {
  Run({
      {Step::kSet, kWindowA, {kSetCall}, 1, kWindowA, kHook, 0},
      {Step::kToggle, 0, {"PostMessage(0x0A0A, 0x07E8, 0xFFFF, 0)"}, 1, kWindowA, kHook, 0xFFFF},
      {Step::kRemove, 0, {kRemoveCall}, 0, kWindowA, kHook, 0xFFFF},
      {Step::kSet, kWindowB, {kSetCall}, 1, kWindowB, kHook, 0xFFFF},
      {Step::kToggle, 0, {"PostMessage(0x0B0B, 0x07E8, 0x0000, 0)"}, 1, kWindowB, kHook, 0},
  });
}

// A refused hook still counts as installed, so that removal clears it and a new
// installation tries again.
TEST_F(Exports, RefusedHook) {
  recorder::Reset({0, 0});
  Run({
      {Step::kSet, kWindowA, {kSetCall}, 1, kWindowA, 0, 0},
      {Step::kSet, kWindowB, {}, 1, kWindowA, 0, 0},
      {Step::kRemove, 0, {"UnhookWindowsHookEx(0x00000000)"}, 0, kWindowA, 0, 0},
      {Step::kSet, kWindowB, {kSetCall}, 1, kWindowB, 0, 0},
  });
}

TEST_F(Exports, InstallAndRemoveLeaveTheFlags) {
  letter::Shared().ks[1] = 1;
  SETKBHOOK(kWindowA);
  REMOVEKBHOOK();
  EXPECT_EQ(letter::Shared().ks[0], 0);
  EXPECT_EQ(letter::Shared().ks[1], 1);
}

TEST_F(Exports, LibMainUnlocksOnlyWithAHeap) {
  char command_line[] = "";
  EXPECT_EQ(LIBMAIN(0x0777, 0x0777, 1024, command_line), 1);
  EXPECT_EQ(recorder::TakeCalls(), std::vector<std::string>{"UnlockSegment(0xFFFF)"});
  EXPECT_EQ(letter::Shared().hInst, 0x0777);
  EXPECT_EQ(LIBMAIN(0x0888, 0x0888, 0, command_line), 1);
  EXPECT_EQ(recorder::TakeCalls(), std::vector<std::string>{});
  EXPECT_EQ(letter::Shared().hInst, 0x0888);
}

// The start-up entry hands LIBMAIN the heap size of the module definition, 1024, and the
// instance that the loader gave; the hook is then installed for that instance.
TEST_F(Exports, StartUpRunsLibMainWithTheHeap) {
  letter::ClearShared();
  char command_line[] = "";
  EXPECT_EQ(LibEntry(0x0999, 0x0999, command_line), 1);
  EXPECT_EQ(recorder::TakeCalls(), std::vector<std::string>{"UnlockSegment(0xFFFF)"});
  SETKBHOOK(kWindowA);
  EXPECT_EQ(recorder::TakeCalls(), std::vector<std::string>{"SetWindowsHookEx(3, 0x0999, 0)"});
}

TEST_F(Exports, WepReturnsOneAndTouchesNothing) {
  SETKBHOOK(kWindowA);
  letter::SharedState s = letter::Shared();
  s.bCyr = 0xFFFF;
  s.ks[0] = 1;
  recorder::TakeCalls();
  for (int system_exit : {0, 1}) {
    EXPECT_EQ(WEP(system_exit), 1);
    EXPECT_EQ(recorder::TakeCalls(), std::vector<std::string>{});
    EXPECT_EQ(s.bHooked, 1);
    EXPECT_EQ(s.chwnd, kWindowA);
    EXPECT_EQ(s.hhook, kHook);
    EXPECT_EQ(s.bCyr, 0xFFFF);
    EXPECT_EQ(s.ks[0], 1);
    EXPECT_EQ(s.hInst, kInstance);
  }
}

}  // namespace
