// The platform side of the stops in a browser: emscripten's error numbers as DOS numbers,
// standard output and the exit itself. A page has no Ctrl-Break and no call that waits for a
// peer (the files are in memory), so the break handler and the wait slices have nothing to do.
#include <emscripten.h>
#include <errno.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "runtime.h"
#include "runtime_platform.h"

namespace dos {

extern const int kInterrupted = EINTR;
extern const int kDiskFull = ENOSPC;
extern const char kErrorLineEnd[] = "\n";

namespace {

// The OS error numbers that the in-memory files can give, as DOS numbers; first match wins,
// anything else falls back on the operation.
struct ErrorRow {
  int error;
  int dos;
};
constexpr ErrorRow kErrors[] = {
    {ENOENT, 2},   {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},   {EMFILE, 4},   {ENFILE, 4},
    {EACCES, 5},   {EPERM, 5},   {EISDIR, 5},       {EROFS, 5},   {EEXIST, 5},   {EBADF, 6},
    {ENOSPC, 101}, {EFBIG, 101}, {ENOMEM, 101},     {ENXIO, 152}, {ENODEV, 152},
};

}  // namespace

int DosError(int os_error, Op op, const char* name) {
  if (os_error == ENOENT && name && ParentMissing(name)) return 3;
  if (os_error == EIO) return FaultError(op);
  for (const ErrorRow& row : kErrors)
    if (row.error == os_error) return row.dos;
  return UnknownError(op);
}

void InstallBreakHandler() {}

void CutWaitsShort(bool) {}

long long MonotonicMs() {
  return static_cast<long long>(emscripten_get_now());
}

// The page takes both streams byte by byte and shows the report as it came.
void WriteStandard(Stream stream, const char* p, std::size_t n) {
  const int fd = stream == Stream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  while (n) {
    ssize_t w = ::write(fd, p, n);
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

std::string SystemReason(int os_error) {
  return std::strerror(os_error);
}

// The exit code reaches the page as the result of the program's run.
void ExitNow(int code) {
  _exit(code);
}

}  // namespace dos
