// The clock of Windows, in local time, as the system keeps it.
#include <windows.h>

#include "clock.h"

namespace dos {

DateTime Now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute};
}

}  // namespace dos
