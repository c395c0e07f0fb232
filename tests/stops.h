// A stop of the program caught in the process that runs it: the stop's exit becomes a
// throw, so that a test or a fuzzer sees each stop's code and goes on (the stop's lines
// are still written). Objects that the stop leaves behind are destroyed on the way out.
#pragma once

#include <functional>

#include "runtime.h"

namespace testing_util {

// The code of the stop that ends run, or -1 where run returns.
inline int StopCode(const std::function<void()>& run) {
  struct Stopped {
    int code;
  };
  dos::SetStopExit([](int code) { throw Stopped{code}; });
  int code = -1;
  try {
    run();
  } catch (const Stopped& stopped) {
    code = stopped.code;
  }
  dos::SetStopExit(nullptr);
  return code;
}

}  // namespace testing_util
