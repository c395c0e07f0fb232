// What becomes of the previous converted line once the next input line is known: a
// cedilla that SW split over two lines is mended, a line that ends in "%" is joined with
// the next, and any other line is written, broken in two when it is long.
#include "exporter.h"

namespace cyrout {
namespace {

constexpr dos::Byte kBlank = ' ', kPercent = '%', kBackslash = '\\';
constexpr dos::Byte kCedillaSmall = 0xA7, kCedillaCapital = 0x87;  // з З in CP866

constexpr std::size_t kLongLine = 80;    // a line this long or longer is broken
constexpr std::size_t kBreakFrom = 61;   // the first position where a break may stand
constexpr std::size_t kBlindBreak = 60;  // the first line's length when there is no blank
constexpr std::size_t kLongHead = 51;    // a head this long is written, not joined

// The position of the first "%" of the continuation run that ends line, or 0 when there is
// none. A "%" after an odd number of backslashes is TeX's percent sign, not a continuation;
// the last "%" counts all the same when the split-cedilla mend has put it there.
std::size_t ContinuationStart(const Line& line, bool last_is_ours) {
  std::size_t len = line.Length();
  if (len == 0 || line.Last() != kPercent) return 0;
  std::size_t start = len;
  while (start > 1 && line.At(start - 1) == kPercent) --start;
  std::size_t backslashes = 0;
  while (start - backslashes > 1 && line.At(start - backslashes - 1) == kBackslash) ++backslashes;
  if (backslashes % 2 == 1) ++start;
  if (start > len) return last_is_ours ? len : 0;
  return start;
}

}  // namespace

void Exporter::SettlePendingLine() {
  bool mended = MendSplitCedilla();
  if (std::size_t run = ContinuationStart(PendingLine, mended)) {
    JoinContinuation(run);
  } else {
    WriteWrapped();
  }
}

// SW writes з and З, which travel under the codes of ç and Ç, as a cedilla over c or C,
// and may split that accent over two lines. Gives true when it mended one.
bool Exporter::MendSplitCedilla() {
  std::size_t len = PendingLine.Length();
  dos::Byte next = InLine.At(1);
  if (len < 2 || PendingLine.Last() != 'c' || PendingLine.At(len - 1) != kBackslash ||
      (next != 'c' && next != 'C'))
    return false;
  PendingLine.Truncate(len - 2);
  PendingLine.Append(kPercent);
  OutLine.Append(next == 'c' ? kCedillaSmall : kCedillaCapital);
  ScanPos = 2;
  return true;
}

// Moves the word before the continuation run, and the whole line when the rest of it is
// short, to the front of OutLine; a long head is written as a line of its own.
void Exporter::JoinContinuation(std::size_t run_start) {
  std::size_t blank = 0;  // the last blank before the run; 0 when there is none
  for (std::size_t p = run_start - 1; p >= 1; --p) {
    if (PendingLine.At(p) == kBlank) {
      blank = p;
      break;
    }
  }
  PendingLine.Truncate(run_start - 1);
  OutLine.Prepend(PendingLine.Piece(blank + 1, run_start - 1 - blank));
  if (blank >= kLongHead) {
    WriteLine(PendingLine.Piece(1, blank));
  } else {
    OutLine.Prepend(PendingLine.Piece(1, blank));
  }
}

void Exporter::WriteWrapped() {
  std::size_t len = PendingLine.Length();
  if (len < kLongLine) {
    WriteLine(PendingLine);
    return;
  }
  std::size_t cut = PendingLine.Find(kBlank, kBreakFrom);
  if (cut == 0) cut = kBlindBreak;
  WriteLine(PendingLine.Piece(1, cut));
  if (cut < len) WriteLine(PendingLine.Piece(cut + 1, len - cut));
}

}  // namespace cyrout
