// cyrkey's message filter: what one message that a task retrieves does to its record, the
// Shift flags and the mode, given nothing of the platform but its types. The hook procedure
// (LETTER.cpp) runs it on the shared state; the tests and the fuzzer run it on their own.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>

#include "../dos/letters.h"
#include "cyrkey_messages.h"

namespace cyrkey {

// Shift keys by scan code and the flag each one sets; any other key clears both flags.
struct ShiftKey {
  unsigned scan;
  int flag;
};
constexpr ShiftKey kShiftKeys[] = {
    {0x36, 1},  // right Shift
    {0x2A, 0},  // left Shift
};

// The substitute codes of SW's letter convention (letters.h): each letter's CP1251 code,
// as typed, becomes its substitute code. Tried top to bottom on the value the previous row
// left. Whole 16-bit values are compared, so a code with a high byte is never rewritten.
struct Rewrite {
  WPARAM typed;
  WPARAM written;
};
constexpr std::array<Rewrite, std::size(dos::kSubstituteLetters)> kRewrites = [] {
  std::array<Rewrite, std::size(dos::kSubstituteLetters)> t{};
  for (std::size_t i = 0; i < t.size(); ++i) {
    const dos::SubstituteLetter& s = dos::kSubstituteLetters[i];
    t[i] = {dos::LetterOf(s.cp).cp1251, s.code};
  }
  return t;
}();

// Walking the rows in order must not chain two replacements.
constexpr bool RewritesChain() {
  for (unsigned i = 0; i < std::size(kRewrites); ++i)
    for (unsigned j = i + 1; j < std::size(kRewrites); ++j)
      if (kRewrites[i].written == kRewrites[j].typed) return true;
  return false;
}
static_assert(!RewritesChain());

// What the filter asks to be posted to the companion's window; message 0 when nothing is.
struct Notice {
  UINT message;
  WPARAM wParam;
};

// Bits 16 to 23; the repeat count, the extended-key bit and the state bits play no part.
inline unsigned ScanCode(DWORD lParam) {
  return (lParam >> 16) & 0xFF;
}

inline void SeeKey(unsigned scan, WORD (&flags)[2]) {
  for (const ShiftKey& key : kShiftKeys) {
    if (key.scan == scan) {
      flags[key.flag] = 1;
      return;
    }
  }
  flags[0] = flags[1] = 0;
}

// The typed codes of the four letters become their substitute codes, in every task and
// whatever the mode.
inline void RewriteCharacter(MSG& msg) {
  if (msg.message != WM_CHAR) return;
  for (const Rewrite& row : kRewrites)
    if (msg.wParam == row.typed) msg.wParam = row.written;
}

// The filter proper. Key messages produced with Alt held are WM_SYSKEY* and so never touch
// the flags.
inline Notice FilterMessage(MSG& msg, WORD (&flags)[2], WORD& mode) {
  Notice notice{0, 0};
  if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
    SeeKey(ScanCode(static_cast<DWORD>(msg.lParam)), flags);
    if (flags[0] && flags[1]) {
      flags[0] = flags[1] = 0;
      mode = static_cast<WORD>(~mode);
      notice = {WM_CYRMODE, mode};
    }
  }
  RewriteCharacter(msg);
  if (msg.message == WM_COMMAND && msg.wParam == kCloseCommand) notice = {WM_CLOSE, 0};
  return notice;
}

}  // namespace cyrkey
