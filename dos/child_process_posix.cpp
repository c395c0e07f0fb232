// Another program on a POSIX system: posix_spawnp with the pipes as its standard streams.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "child_process.h"

extern char** environ;

namespace dos {
namespace {

int Fd(long long handle) {
  return static_cast<int>(handle);
}

void Close(long long& handle) {
  if (handle >= 0) ::close(Fd(handle));
  handle = -1;
}

// The reads of one pipe that poll found ready: what it holds now, or its end.
void Drain(long long& handle, std::string& into) {
  char buf[64 * 1024];
  for (;;) {
    const ssize_t r = ::read(Fd(handle), buf, sizeof buf);
    if (r > 0) {
      into.append(buf, static_cast<std::size_t>(r));
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r == 0 || errno != EAGAIN) Close(handle);  // its end, or a pipe that failed
    return;
  }
}

}  // namespace

ChildProcess::Started ChildProcess::Find(std::string_view program) {
  const std::string name(program);
  if (name.find('/') != name.npos)
    return ::access(name.c_str(), X_OK) == 0 ? Started::kYes : Started::kNotFound;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  for (;;) {
    const std::size_t colon = dirs.find(':');
    // An empty entry is the current folder, as for execvp.
    const std::string_view dir = colon == 0 || dirs.empty() ? "." : dirs.substr(0, colon);
    std::string file;
    file.append(dir).append("/").append(name);
    if (::access(file.c_str(), X_OK) == 0) return Started::kYes;
    if (colon == dirs.npos) return Started::kNotFound;
    dirs.remove_prefix(colon + 1);
  }
}

ChildProcess::Started ChildProcess::Start(const std::vector<std::string>& args,
                                          const std::vector<std::string>& settings) {
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return start_error_ = errno, Started::kFailed;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    start_error_ = errno;
    ::close(in[0]), ::close(in[1]);
    return Started::kFailed;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    start_error_ = errno;
    ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
    return Started::kFailed;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  // The program gets the signals as a program started from a shell has them: this one
  // ignores a closed pipe and a file-size limit (it reports them), and may block others.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigaddset(&defaults, SIGINT);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> kept;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    bool replaced = false;
    for (const std::string& s : settings)
      replaced = replaced || entry.substr(0, s.find('=') + 1) == s.substr(0, s.find('=') + 1);
    if (!replaced) kept.emplace_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : kept) envp.push_back(e.data());
  for (const std::string& s : settings) envp.push_back(const_cast<char*>(s.c_str()));
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(in[0]), ::close(out[1]), ::close(err[1]);
  if (rc != 0) {
    ::close(in[1]), ::close(out[0]), ::close(err[0]);
    start_error_ = rc;
    return rc == ENOENT ? Started::kNotFound : Started::kFailed;
  }
  pid_ = pid;
  input_ = in[1], output_pipe_ = out[0], messages_pipe_ = err[0];
  for (long long fd : {input_, output_pipe_, messages_pipe_})
    ::fcntl(Fd(fd), F_SETFL, ::fcntl(Fd(fd), F_GETFL) | O_NONBLOCK);
  AddStopHook(*this);
  return Started::kYes;
}

std::size_t ChildProcess::Move(Bytes text) {
  pollfd fds[3] = {{Fd(text.empty() ? -1 : input_), POLLOUT, 0},
                   {Fd(output_pipe_), POLLIN, 0},
                   {Fd(messages_pipe_), POLLIN, 0}};
  if (::poll(fds, 3, kWaitSliceMs) <= 0) return 0;  // a slice, a break or nothing yet
  std::size_t sent = 0;
  if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
    CloseInput();  // it reads no more
  } else if (fds[0].revents & POLLOUT) {
    const ssize_t w = ::write(Fd(input_), text.data(), text.size());
    if (w > 0) sent = static_cast<std::size_t>(w);
    if (w < 0 && errno != EAGAIN && errno != EINTR) CloseInput();
  }
  if (fds[1].revents) Drain(output_pipe_, output_);
  if (fds[2].revents) Drain(messages_pipe_, messages_);
  return sent;
}

void ChildProcess::Send(Bytes text) {
  Wait wait(Wait::kRunning);
  while (!text.empty() && input_ >= 0) {
    if (wait.GiveUp()) Break();
    text.remove_prefix(Move(text));
  }
}

void ChildProcess::CloseInput() {
  Close(input_);
}

int ChildProcess::Finish() {
  CloseInput();
  Wait wait(Wait::kRunning);
  while (output_pipe_ >= 0 || messages_pipe_ >= 0) {
    if (wait.GiveUp()) Break();
    Move({});
  }
  int status = 0;
  while (::waitpid(static_cast<pid_t>(pid_), &status, 0) < 0) {
    if (errno != EINTR) return 128;
    if (wait.GiveUp()) Break();
  }
  pid_ = -1;
  RemoveStopHook(*this);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

void ChildProcess::AtStop(bool) {
  if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGTERM);
}

ChildProcess::~ChildProcess() {
  Close(input_), Close(output_pipe_), Close(messages_pipe_);
  if (pid_ > 0) {
    ::kill(static_cast<pid_t>(pid_), SIGTERM);
    int status;
    while (::waitpid(static_cast<pid_t>(pid_), &status, 0) < 0 && errno == EINTR) {
    }
    RemoveStopHook(*this);
  }
}

}  // namespace dos
