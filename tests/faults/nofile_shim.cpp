// Preloaded into a filter by the fault tests: lowers the limit of open files once the
// program and its libraries are loaded, which takes descriptors of its own, so that the
// program's first open of a file is the first to meet the limit.
#include <sys/resource.h>

#include <cstdlib>

__attribute__((constructor)) static void LowerOpenFileLimit() {
  const char* limit = std::getenv("CYR_TEST_NOFILE");
  if (!limit) return;
  rlim_t n = std::strtoul(limit, nullptr, 10);
  rlimit l{n, n};
  setrlimit(RLIMIT_NOFILE, &l);
}
