// The clock of a POSIX system, in local time.
#include <time.h>

#include "clock.h"

namespace dos {

DateTime Now() {
  time_t t = time(nullptr);
  struct tm tm {};
  localtime_r(&t, &tm);
  return {static_cast<unsigned>(tm.tm_mday), static_cast<unsigned>(tm.tm_mon + 1),
          static_cast<unsigned>(tm.tm_year + 1900), static_cast<unsigned>(tm.tm_hour),
          static_cast<unsigned>(tm.tm_min)};
}

}  // namespace dos
