// Another program where this build starts none: on Windows and in the browser.
#include "child_process.h"

namespace dos {

ChildProcess::Started ChildProcess::Find(std::string_view) {
  return Started::kNotAvailable;
}

ChildProcess::Started ChildProcess::Start(const std::vector<std::string>&,
                                          const std::vector<std::string>&) {
  return Started::kNotAvailable;
}

void ChildProcess::Send(Bytes) {}

int ChildProcess::Finish() {
  return 0;
}

void ChildProcess::AtStop(bool) {}

ChildProcess::~ChildProcess() = default;

}  // namespace dos
