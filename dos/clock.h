// The system clock as DOS gave it: date and time of day, read once.
#pragma once

namespace dos {

struct DateTime {
  unsigned day, month, year;  // year with all four digits
  unsigned hour, minute;      // hour 0..23
};

DateTime Now();

}  // namespace dos
