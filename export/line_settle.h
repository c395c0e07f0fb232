// What becomes of the previous converted line once the next input line is known: a
// cedilla that SW split over two lines is mended, a line that ends in "%" is joined with
// the next, and any other line is written, broken in two when it is long.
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

// Settles pending, given the next input line and the converted line out that its scan
// will fill (empty, or holding what went before the scan); the scanner tells what the
// scan of next will add, and how the output form counts characters.
Settled SettleLine(Line& pending, const InputLine& next, Line& out, const Scanner& scanner);

}  // namespace cyrout
