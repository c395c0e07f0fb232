// The message filter driven with message records: the Shift pairs and their worked
// sequences, the character rewrite, the close command, and the hook procedure around it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "letter_access.h"
#include "message_filter.h"
#include "platform_recorder.h"
#include "test_util.h"

namespace {

constexpr unsigned kLeft = 0x2A, kRight = 0x36, kLetterD = 0x20;
constexpr DWORD kExtended = 1u << 24;

MSG Key(UINT message, unsigned scan, DWORD other_bits = 1) {
  return {0x0042, message, 0x0010, static_cast<LONG>(other_bits | (scan << 16)), 1234, {5, 6}};
}
MSG Message(UINT message, WPARAM wparam, LONG lparam = 0) {
  return {0x0042, message, wparam, lparam, 1234, {5, 6}};
}

std::string Flags(const WORD (&ks)[2]) {
  return std::to_string(ks[0]) + std::to_string(ks[1]);
}

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

// A run of the filter over key messages, written as the worked sequences are: after each
// message the flags ("10"), or "T" where the mode toggled (the flags are then "00"); then
// the posted values and the mode at the end.
struct Trace {
  std::string steps, posts;
  WORD mode = 0;
  WORD ks[2] = {0, 0};

  void Feed(MSG msg) {
    cyrkey::Notice notice = cyrkey::FilterMessage(msg, ks, mode);
    if (!steps.empty()) steps += ' ';
    if (notice.message == WM_CYRMODE) {
      EXPECT_EQ(Flags(ks), "00");
      steps += 'T';
      if (!posts.empty()) posts += ' ';
      posts += Hex(notice.wParam);
    } else {
      EXPECT_EQ(notice.message, 0u);
      steps += Flags(ks);
    }
  }
  std::string Dump() const {
    return "flags after each: " + steps + "\nposts: " + posts + "\nmode: " + Hex(mode) +
           ", flags " + Flags(ks) + "\n";
  }
};

// Key steps: L, R or x (a letter) for the key, + for down, - for up, r for an
// auto-repeated down.
Trace RunKeys(const std::string& keys) {
  Trace trace;
  std::istringstream in(keys);
  for (std::string step; in >> step;) {
    unsigned scan = step[0] == 'L' ? kLeft : step[0] == 'R' ? kRight : kLetterD;
    UINT message = step[1] == '-' ? WM_KEYUP : WM_KEYDOWN;
    DWORD bits = step[1] == '-' ? 0xC0000001 : step[1] == 'r' ? 0x40000001 : 1;
    trace.Feed(Key(message, scan, bits));
  }
  return trace;
}

struct WorkedSequence {
  const char* name;
  const char* keys;
  const char* flags_after_each;
  const char* posts;
  WORD final_mode;
  const char* final_flags;
};
constexpr WorkedSequence kWorkedSequences[] = {
    {"left then right, each released", "L+ L- R+ R-", "10 10 T 01", "FFFF", 0xFFFF, "01"},
    {"then left down for a capital", "L+ L- R+ R- L+", "10 10 T 01 T", "FFFF 0000", 0, "00"},
    {"then a letter, then left down", "L+ L- R+ R- x+ x- L+", "10 10 T 01 00 00 10", "FFFF", 0xFFFF,
     "10"},
    {"both held, then released", "L+ R+ R- L-", "10 T 01 T", "FFFF 0000", 0, "00"},
    {"both held, released in order", "L+ R+ L- R-", "10 T 10 T", "FFFF 0000", 0, "00"},
    {"capital with left, then right", "L+ x+ x- L- R+", "10 00 00 10 T", "FFFF", 0xFFFF, "00"},
    {"two capitals with left", "L+ x+ x- L- L+ x+", "10 00 00 10 10 00", "", 0, "00"},
    {"right auto-repeated", "R+ Rr Rr Rr Rr Rr Rr Rr Rr Rr R-", "01 01 01 01 01 01 01 01 01 01 01",
     "", 0, "01"},
    // A key of any other key between the two Shift messages.
    {"left, letter, right", "L+ x+ R+", "10 00 01", "", 0, "01"},
};

TEST(WorkedSequences, EveryRow) {
  for (const WorkedSequence& row : kWorkedSequences) {
    Trace trace = RunKeys(row.keys);
    std::string expected = std::string("flags after each: ") + row.flags_after_each +
                           "\nposts: " + row.posts + "\nmode: " + Hex(row.final_mode) + ", flags " +
                           row.final_flags + "\n";
    EXPECT_EQ(trace.Dump(), expected) << row.name << ": " << row.keys;
  }
}

// The Shift state machine, every state against every kind of key message, whatever the
// other bits of lParam say.
struct Transition {
  const char* from;
  unsigned scan;
  const char* to;  // "T": toggled, back to "00"
};
constexpr Transition kTransitions[] = {
    {"00", kLeft, "10"}, {"00", kRight, "01"}, {"00", kLetterD, "00"},
    {"10", kLeft, "10"}, {"10", kRight, "T"},  {"10", kLetterD, "00"},
    {"01", kLeft, "T"},  {"01", kRight, "01"}, {"01", kLetterD, "00"},
};
// Repeat counts, the extended-key bit, bits 25 to 28 and the context, previous-state and
// transition bits: none of them plays a part.
constexpr DWORD kOtherBits[] = {0x00000001, 0x0000FFFF, kExtended | 1, 0x1E000001,
                                0x20000001, 0x40000001, 0xC0000001,    0xFF00FFFF};

TEST(ShiftStates, EveryTransition) {
  for (const Transition& t : kTransitions) {
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
      for (DWORD bits : kOtherBits) {
        for (WORD mode : {WORD{0}, WORD{0xFFFF}}) {
          WORD ks[2] = {WORD(t.from[0] - '0'), WORD(t.from[1] - '0')};
          WORD new_mode = mode;
          MSG msg = Key(message, t.scan, bits);
          cyrkey::Notice notice = cyrkey::FilterMessage(msg, ks, new_mode);
          std::string got = notice.message == WM_CYRMODE ? "T" : Flags(ks);
          EXPECT_EQ(got, t.to) << "from " << t.from << " scan " << Hex(t.scan) << " message "
                               << Hex(message) << " bits " << Hex(bits >> 16) << Hex(bits);
          if (got == "T") {
            EXPECT_EQ(Flags(ks), "00");
            EXPECT_EQ(new_mode, WORD(~mode));
            EXPECT_EQ(notice.wParam, new_mode);
          } else {
            EXPECT_EQ(new_mode, mode);
            EXPECT_EQ(notice.message, 0u);
          }
        }
      }
    }
  }
}

// Only the two Shift scan codes set a flag; every other one clears both, from either state.
TEST(ShiftStates, EveryOtherScanCodeClears) {
  for (unsigned scan = 0; scan < 256; ++scan) {
    if (scan == kLeft || scan == kRight) continue;
    for (const char* from : {"10", "01"}) {
      WORD ks[2] = {WORD(from[0] - '0'), WORD(from[1] - '0')};
      WORD mode = 0;
      MSG msg = Key(WM_KEYDOWN, scan, kExtended | 1);
      EXPECT_EQ(cyrkey::FilterMessage(msg, ks, mode).message, 0u);
      EXPECT_EQ(Flags(ks), "00") << "scan " << Hex(scan) << " from " << from;
    }
  }
}

// With Alt held the keys arrive as system key messages; these, like every message that is
// not WM_KEYDOWN or WM_KEYUP, neither set nor clear the flags.
TEST(ShiftStates, OtherMessagesLeaveTheFlags) {
  const UINT kMessages[] = {WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_COMMAND, WM_CLOSE,
                            0x0000,        0x0103,      0x0106,  WM_CYRMODE, 0x00FF};
  for (UINT message : kMessages) {
    for (unsigned scan : {kLeft, kRight, kLetterD}) {
      for (const char* from : {"00", "10", "01"}) {
        WORD ks[2] = {WORD(from[0] - '0'), WORD(from[1] - '0')};
        WORD mode = 0;
        MSG msg = Key(message, scan, 0x20000001);
        cyrkey::FilterMessage(msg, ks, mode);
        EXPECT_EQ(Flags(ks), from) << "message " << Hex(message) << " scan " << Hex(scan);
        EXPECT_EQ(mode, 0);
      }
    }
  }
  // So Alt+letter between the two Shift messages does not prevent the toggle.
  Trace trace;
  trace.Feed(Key(WM_KEYDOWN, kLeft));
  trace.Feed(Key(WM_SYSKEYDOWN, kLetterD, 0x20000001));
  trace.Feed(Key(WM_SYSKEYDOWN, kRight, 0x20000001));
  trace.Feed(Key(WM_KEYDOWN, kRight));
  EXPECT_EQ(trace.steps, "10 10 10 T");
}

// Every 16-bit code through WM_CHAR, in both modes: four codes are rewritten, all others
// (0x00BF itself, and codes with a high byte such as 0x01F7) pass unchanged.
TEST(CharacterRewrite, EveryCodeInBothModes) {
  const std::map<WPARAM, WPARAM> kSubstitutes = {
      {0x00F7, 0x00BF},  // ч
      {0x00D7, 0x00A1},  // Ч
      {0x00FE, 0x007F},  // ю
      {0x00DE, 0x00A5},  // Ю
  };
  for (WORD mode : {WORD{0}, WORD{0xFFFF}}) {
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
      WORD ks[2] = {1, 0};
      WORD new_mode = mode;
      MSG msg = Message(WM_CHAR, static_cast<WPARAM>(code));
      cyrkey::Notice notice = cyrkey::FilterMessage(msg, ks, new_mode);
      auto found = kSubstitutes.find(static_cast<WPARAM>(code));
      WPARAM expected = found == kSubstitutes.end() ? static_cast<WPARAM>(code) : found->second;
      if (msg.wParam != expected) {
        ADD_FAILURE() << "code " << Hex(code) << " became " << Hex(msg.wParam) << ", not "
                      << Hex(expected) << " (mode " << Hex(mode) << ")";
      }
      if (notice.message != 0 || new_mode != mode || Flags(ks) != "10")
        ADD_FAILURE() << "code " << Hex(code) << " changed more than the character";
    }
  }
}

TEST(CharacterRewrite, OnlyInCharacterMessages) {
  const UINT kMessages[] = {WM_KEYDOWN, WM_KEYUP,   WM_SYSKEYDOWN, 0x0103,
                            0x0106,     WM_COMMAND, WM_CYRMODE};
  for (UINT message : kMessages) {
    for (WPARAM code : {0x00F7, 0x00D7, 0x00FE, 0x00DE}) {
      WORD ks[2] = {0, 0}, mode = 0;
      MSG msg = Message(message, code);
      cyrkey::FilterMessage(msg, ks, mode);
      EXPECT_EQ(msg.wParam, code) << "message " << Hex(message);
    }
  }
}

// Only WM_COMMAND with 10010 asks for WM_CLOSE, whatever window, lParam or mode; the
// command itself goes on unchanged, and the same number elsewhere posts nothing.
TEST(CloseCommand, OnlyTheCommandMessage) {
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    WORD ks[2] = {0, 1}, mode = 0xFFFF;
    MSG msg = Message(WM_COMMAND, static_cast<WPARAM>(code), 0x00360001);
    cyrkey::Notice notice = cyrkey::FilterMessage(msg, ks, mode);
    bool close = code == 10010;
    if ((notice.message == WM_CLOSE) != close || (!close && notice.message != 0))
      ADD_FAILURE() << "command " << code << " asked for " << Hex(notice.message);
    if (close) {
      EXPECT_EQ(notice.wParam, 0);
    }
    if (msg.wParam != code || Flags(ks) != "01" || mode != 0xFFFF)
      ADD_FAILURE() << "command " << code << " changed the record or the state";
  }
  for (HWND target : {HWND{0}, HWND{0x0042}, HWND{0xFFFF}}) {
    for (LONG lparam : {0, 0x12345678, -1}) {
      WORD ks[2] = {0, 0}, mode = 0;
      MSG msg = Message(WM_COMMAND, 10010, lparam);
      msg.hwnd = target;
      EXPECT_EQ(cyrkey::FilterMessage(msg, ks, mode).message, WM_CLOSE);
    }
  }
  const UINT kOtherMessages[] = {WM_CHAR, WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN,
                                 0x0112,  WM_CLOSE,   WM_USER,  WM_CYRMODE};
  for (UINT message : kOtherMessages) {
    WORD ks[2] = {0, 0}, mode = 0;
    MSG msg = Message(message, 10010);
    EXPECT_EQ(cyrkey::FilterMessage(msg, ks, mode).message, 0u) << "message " << Hex(message);
  }
}

// The filter writes at most wParam of the record.
TEST(Record, OnlyWParamIsWritten) {
  const MSG kRecords[] = {Message(WM_CHAR, 0x00F7, 0x7FFFFFFF), Key(WM_KEYDOWN, kRight),
                          Message(WM_COMMAND, 10010, 77), Key(WM_SYSKEYUP, kLeft, 0xE0000001)};
  for (const MSG& before : kRecords) {
    WORD ks[2] = {1, 0}, mode = 0;
    MSG after = before;
    cyrkey::FilterMessage(after, ks, mode);
    EXPECT_EQ(after.hwnd, before.hwnd);
    EXPECT_EQ(after.message, before.message);
    EXPECT_EQ(after.lParam, before.lParam);
    EXPECT_EQ(after.time, before.time);
    EXPECT_EQ(after.pt.x, before.pt.x);
    EXPECT_EQ(after.pt.y, before.pt.y);
  }
}

// The hook procedure around the filter: posts go to chwnd with lParam 0, the call goes on to
// the next hook with exactly what came in, whatever code is, and its result comes back.
class HookProcedure : public testing::Test {
 protected:
  void SetUp() override {
    letter::ClearShared();
    letter::Shared().chwnd = 0x0777;
    letter::Shared().hhook = 0x00ABCDEF;
    recorder::Reset({0x00ABCDEF, 0x12345678});
  }
  void TearDown() override { letter::ClearShared(); }

  static std::string HandOn(int code, WPARAM wparam, const MSG& msg) {
    char line[160];
    std::snprintf(line, sizeof line, "CallNextHookEx(0x00ABCDEF, %d, 0x%04X, %p)", code,
                  unsigned{wparam}, static_cast<const void*>(&msg));
    return line;
  }
};

TEST_F(HookProcedure, PostsToTheCompanionAndHandsOn) {
  struct Case {
    int code;
    MSG msg;
    const char* post;  // nullptr: nothing posted
  };
  letter::Shared().ks[0] = 1;
  std::vector<Case> cases = {
      {0, Key(WM_KEYUP, kRight, 0xC0000001), "PostMessage(0x0777, 0x07E8, 0xFFFF, 0)"},
      {-1, Key(WM_KEYDOWN, kLeft), nullptr},
      {1, Key(WM_KEYDOWN, kRight | 0, kExtended | 1), "PostMessage(0x0777, 0x07E8, 0x0000, 0)"},
      {-32768, Message(WM_COMMAND, 10010, 99), "PostMessage(0x0777, 0x0010, 0x0000, 0)"},
      {32767, Message(WM_CHAR, 0x00DE), nullptr},
  };
  for (Case& c : cases) {
    WPARAM wparam = static_cast<WPARAM>(c.code & 0xFFFF);
    LRESULT result = KBHOOKPROC(c.code, wparam, reinterpret_cast<LPARAM>(&c.msg));
    EXPECT_EQ(result, 0x12345678);
    std::vector<std::string> expected;
    if (c.post) expected.push_back(c.post);
    expected.push_back(HandOn(c.code, wparam, c.msg));
    std::vector<std::string> got = recorder::TakeCalls();
    EXPECT_EQ(got, expected) << "code " << c.code << "\nexpected:\n"
                             << testing_util::DumpLines(expected) << "got:\n"
                             << testing_util::DumpLines(got);
  }
  // The rewrite happened with a code the platform calls "skip": code is never tested.
  EXPECT_EQ(cases[4].msg.wParam, 0x00A5);
}

TEST_F(HookProcedure, ResultIsTheNextHooksWhateverItIs) {
  for (LRESULT next : {0, 1, -1, 0x7FFFFFFF}) {
    recorder::Reset({0x00ABCDEF, next});
    MSG msg = Message(WM_CHAR, 'a');
    EXPECT_EQ(KBHOOKPROC(HC_ACTION, 0, reinterpret_cast<LPARAM>(&msg)), next);
  }
}

TEST_F(HookProcedure, FlagsAndModeAreTheSharedOnes) {
  MSG left = Key(WM_KEYDOWN, kLeft), right = Key(WM_KEYUP, kRight, 0xC0000001);
  KBHOOKPROC(0, 0, reinterpret_cast<LPARAM>(&left));
  EXPECT_EQ(Flags(letter::Shared().ks), "10");
  KBHOOKPROC(0, 0, reinterpret_cast<LPARAM>(&right));
  EXPECT_EQ(Flags(letter::Shared().ks), "00");
  EXPECT_EQ(letter::Shared().bCyr, 0xFFFF);
}

}  // namespace
