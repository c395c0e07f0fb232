// What becomes of the previous converted line once the next input line is known: a
// cedilla that SW split over two lines is mended, a line that ends in "%" is joined with
// the next, so is a control word that ends a line with its argument on the next, and any
// other line is written, broken in two when it is long.
#pragma once

#include <array>
#include <cstddef>

#include "lines.h"
#include "scanner.h"

namespace cyrout {

// What the driver does after settling: writes these pieces of the pending line, in order,
// each as a line, then scans the next line from scan_from on into the converted line,
// which may hold a joined head already.
struct Settled {
  std::array<dos::Bytes, 2> write{};
  std::size_t lines = 0;
  std::size_t scan_from = 1;
};

// What a settling learned of the text that it left at the front of the converted line, so
// that the next settling, where that line is pending, need not walk it again: SW splits a
// paragraph into as many lines as it likes, and a walk over the whole joined line at each
// join would cost the square of the paragraph's length. Of the line's first `length` bytes:
struct LineFront {
  std::size_t length = 0;
  std::size_t comment = 0;      // the first "%" that begins a comment, or 0
  std::size_t last_blank = 0;   // the last blank, or 0
  std::size_t blank_chars = 0;  // the characters up to and including that blank
  std::size_t chars = 0;        // the characters, as the output form counts them
  std::size_t backslashes = 0;  // the run of backslashes they end in
  std::size_t letters = 0;      // the run of ASCII letters they end in
  bool control_word = false;    // those letters follow an odd run of backslashes
  std::size_t blanks = 0;       // the run of blanks and tabs they end in
  // The facts above of the bytes before that run, where there is one: a control word and
  // its argument join over the blanks, which go.
  struct BeforeBlanks {
    std::size_t last_blank = 0, blank_chars = 0, backslashes = 0, letters = 0;
    bool control_word = false;
  } before_blanks;
};

// What the settling knows of the lines before: whether the pending line ends inside a
// verbatim environment, where a line end is text and nothing joins across it, and what it
// learned of the converted line's front.
struct SettleState {
  bool in_verbatim = false;
  LineFront front;
};

namespace settle {
// A line this long or longer is broken.
inline constexpr std::size_t kLongLine = 80;
// The parts of SettleLine that few lines reach, out of line (line_settle.cpp): the look
// for a verbatim environment's start or end at a line's start, and everything after the
// first look.
bool InVerbatimAfter(const Line& line, bool before);
Settled Further(Line*& pending, const InputLine& next, Line*& out, const Scanner& scanner,
                SettleState& state);
}  // namespace settle

// Settles *pending, given the next input line and the converted line *out that its scan
// will fill (empty, or holding what went before the scan); the scanner tells what the scan
// of next will add, and how the output form counts characters. A join that takes the
// whole pending line makes it the converted line where it stands: the two pointers then
// change places. state goes from one pending line to the next: its front holds what the
// settling before learned of *pending (nothing, after any other change to that line), and
// then what this one learned of *out. Inline, so that nearly every line, which the first
// look settles alone, costs the driver's loop no call.
inline Settled SettleLine(Line*& pending, const InputLine& next, Line*& out, const Scanner& scanner,
                          SettleState& state) {
  if (const dos::Byte lead = pending->At(1), second = pending->At(2);
      (lead == '\\' && (second == 'b' || second == 'e')) || lead == ' ' || lead == '\t')
    state.in_verbatim = settle::InVerbatimAfter(*pending, state.in_verbatim);
  // Most lines are short, end in neither "c" nor "%" and are followed by no argument: there
  // is nothing to mend, join or break (a line shorter than kLongLine bytes is shorter in
  // characters too).
  if (const dos::Byte last = pending->Last(), first = next.At(1);
      last != 'c' && last != '%' && pending->Length() < settle::kLongLine && first != '{' &&
      first != '[' && first != ' ' && first != '\t') {
    Settled whole;
    whole.write[0] = *pending;
    whole.lines = 1;
    // The front of a line that no settling has learned of is empty already, all of it: a
    // look spares the line the stores.
    if (state.front.length) state.front = {};
    return whole;
  }
  return settle::Further(pending, next, out, scanner, state);
}

}  // namespace cyrout
