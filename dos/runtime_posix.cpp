// The platform side of the stops on a POSIX system: OS error numbers, Ctrl-Break as
// SIGINT, standard output and the exit itself.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "runtime.h"
#include "runtime_platform.h"

namespace dos {

extern const int kInterrupted = EINTR;
extern const int kDiskFull = ENOSPC;
extern const char kErrorLineEnd[] = "\n";

namespace {

void OnInterrupt(int) {
  NoteBreak();
}

// The slices of a wait end here; what matters is that the call that waited returns.
void OnSliceEnd(int) {}

// Signals that end a call that waits (no SA_RESTART): the call returns, and its loop looks
// for the break.
void Catch(int sig, void (*handler)(int)) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(sig, &sa, nullptr);
  // A caller may have blocked it, and the mask is inherited.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace

int DosError(int os_error, Op op, const char* name) {
  switch (os_error) {
    case ENOENT:
      return name && ParentMissing(name) ? 3 : 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EEXIST:
      return 5;
    case EBADF:
      return 6;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return 152;  // drive not ready
    case EIO:
      return FaultError(op);
    default:
      return UnknownError(op);
  }
}

void InstallBreakHandler() {
  Catch(SIGINT, OnInterrupt);
  // A closed pipe and a file-size limit are write failures to report, not silent deaths.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  // Were a standard descriptor closed, the next file opened would take its number, and the
  // run-time error report would be written into the output.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
      ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  }
}

void CutWaitsShort(bool on) {
  // A timer that repeats: a slice that ends just before the call begins is followed by
  // another one within the call.
  static const bool caught = (Catch(SIGALRM, OnSliceEnd), true);
  (void)caught;
  timeval slice{0, on ? kWaitSliceMs * 1000 : 0};
  itimerval timer{slice, slice};
  setitimer(ITIMER_REAL, &timer, nullptr);
}

long long MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1'000'000;
}

// Written at a stop: a reader that takes nothing is given up.
void WriteStandard(Stream stream, const char* p, std::size_t n) {
  int fd = stream == Stream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  Wait wait(Wait::kStopping);
  while (n && !wait.GiveUp()) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    wait.Moved();
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// The messages of the C locale: the programs never set LC_MESSAGES, and a reason in
// English is what a user can look up.
std::string SystemReason(int os_error) {
  return strerror(os_error);
}

void ExitNow(int code) {
  _exit(code);
}

}  // namespace dos
