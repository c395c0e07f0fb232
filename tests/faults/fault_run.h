// Running a filter under a fault: a child process without a terminal, with its standard
// input and output as the case wants them, lowered limits, the rights of nobody, or a file
// system of its own; and what a directory and the output hold afterwards.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "test_util.h"

namespace faults {

namespace fs = std::filesystem;
using testing_util::ReadAll;
using testing_util::ReadFile;
using testing_util::RuntimeErrorLine;
using testing_util::WriteFile;

constexpr uid_t kNobody = 65534;
constexpr std::size_t kBlock = 128;

// How the child is started.
struct Child {
  std::string program;
  std::vector<std::string> args;
  fs::path dir;                          // its working directory
  std::string stdin_path = "/dev/null";  // used when stdin_fd is -1
  int stdin_fd = -1;                     // a descriptor of ours as its standard input
  bool close_stdin = false, close_stdout = false;
  long nofile = -1;              // RLIMIT_NOFILE once the program is loaded (see nofile_shim.cpp)
  long fsize = -1;               // RLIMIT_FSIZE in bytes; -1 leaves it
  bool as_nobody = false;        // runs as nobody when we are root
  int tty = -1;                  // a terminal of ours as its controlling terminal; none when -1
  std::string stdout_path = {};  // a file that takes the standard output in place of a pipe
  std::vector<std::string> env = {};  // NAME=value, besides ours
};

struct Result {
  int exit_code = -1;  // 128 + the signal when one ended it; -1 when it hung and was killed
  std::string out;     // standard output
};

// True where file modes bind a child that runs as_nobody: we are not root, or we are root
// and may become nobody.
inline bool ModesBind() {
  if (geteuid() != 0) return true;
  pid_t pid = fork();
  if (pid == 0)
    _exit(setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The child's side: everything after fork and before exec. Only async-signal-safe calls.
[[noreturn]] inline void StartChild(const Child& c, const std::vector<char*>& argv,
                                    const std::vector<char*>& envp, int out_fd) {
  setsid();  // no controlling terminal, unless the case gives one: the screen shows nothing
  if (c.tty >= 0 && ioctl(c.tty, TIOCSCTTY, 0) != 0) _exit(126);
  if (chdir(c.dir.c_str()) != 0) _exit(126);
  int in = c.stdin_fd >= 0 ? c.stdin_fd : open(c.stdin_path.c_str(), O_RDONLY);
  if (in < 0) _exit(126);
  dup2(in, 0);
  if (!c.stdout_path.empty())
    out_fd = open(c.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out_fd >= 0) dup2(out_fd, 1);
  // Nothing of ours reaches the program: a descriptor left open would hold a pipe open or
  // count against a lowered limit.
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  if (c.close_stdin) close(0);
  if (c.close_stdout) close(1);
  if (c.as_nobody && geteuid() == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(126);
  }
  if (c.fsize >= 0) {
    rlimit l{static_cast<rlim_t>(c.fsize), static_cast<rlim_t>(c.fsize)};
    if (setrlimit(RLIMIT_FSIZE, &l) != 0) _exit(126);
  }
  execve(c.program.c_str(), argv.data(), envp.data());
  _exit(127);
}

// A started child: signal it, wait for it.
class Running {
 public:
  explicit Running(const Child& c) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(c.program.c_str()));
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      if (c.nofile < 0 || !std::string_view(*e).starts_with("ASAN_OPTIONS=")) env.push_back(*e);
    }
    if (c.nofile >= 0) {
      env.push_back("LD_PRELOAD=" NOFILE_SHIM);
      env.push_back("CYR_TEST_NOFILE=" + std::to_string(c.nofile));
      // Under AddressSanitizer its run time must come first among the libraries, but for
      // this one.
      const char* asan = getenv("ASAN_OPTIONS");
      env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                    ":verify_asan_link_order=0");
    }
    // The case's own values in place of ours.
    for (const std::string& e : c.env) {
      const std::string name = e.substr(0, e.find('=') + 1);
      std::erase_if(env, [&](const std::string& have) { return have.starts_with(name); });
      env.push_back(e);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int p[2] = {-1, -1};
    if (!c.close_stdout && c.stdout_path.empty() && pipe2(p, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) StartChild(c, argv, envp, p[1]);
    if (p[1] >= 0) close(p[1]);
    out_ = p[0];
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  ~Running() {
    if (pid_ > 0) Wait(0);
  }

  pid_t pid() const { return pid_; }
  // The bytes that the program has read and written so far, from and to any file.
  long long Read() const { return IoCount("rchar: "); }
  long long Written() const { return IoCount("wchar: "); }
  void Signal(int sig) const { kill(pid_, sig); }

  // The process state letter of /proc/PID/stat: 'R' running, 'S' asleep, 'Z' ended...
  char State() const {
    std::string stat = ReadFile("/proc/" + std::to_string(pid_) + "/stat");
    std::size_t paren = stat.rfind(')');
    return paren == std::string::npos || paren + 2 >= stat.size() ? '?' : stat[paren + 2];
  }
  // Waits until the program (not the child before its exec) sleeps in a system call.
  bool WaitAsleep(const std::string& program, double seconds = 20) {
    std::string exe = fs::canonical(program).string();
    for (auto end = Deadline(seconds); Clock::now() < end; Sleep(10)) {
      std::error_code ec;
      fs::path running = fs::read_symlink("/proc/" + std::to_string(pid_) + "/exe", ec);
      if (!ec && running == exe && State() == 'S') {
        Sleep(50);  // and is still asleep: not a passing page fault
        if (State() == 'S') return true;
      }
    }
    return false;
  }

  // Collects standard output and the exit code; a child still running after the given
  // seconds is killed and counts as hung.
  Result Wait(double seconds = 120) {
    Result r;
    auto end = Deadline(seconds);
    bool hung = false;
    while (out_ >= 0) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      pollfd pfd{out_, POLLIN, 0};
      if (left <= 0 || poll(&pfd, 1, left) == 0) {
        hung = true;
        break;
      }
      char buf[4096];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) break;
      r.out.append(buf, static_cast<std::size_t>(n));
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
    int status = 0;
    while (!hung && waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() >= end)
        hung = true;
      else
        Sleep(5);
    }
    if (hung) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      r.exit_code = -1;
      return r;
    }
    pid_ = -1;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static Clock::time_point Deadline(double seconds) {
    return Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  }
  static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  long long IoCount(const std::string& field) const {
    std::string io = ReadFile("/proc/" + std::to_string(pid_) + "/io");
    std::size_t at = io.find(field);
    return at == std::string::npos ? 0 : std::stoll(io.substr(at + field.size()));
  }

  pid_t pid_ = -1;
  int out_ = -1;
};

inline Result Execute(const Child& c, double seconds = 120) {
  return Running(c).Wait(seconds);
}

// The places of the run-time error line: which file operation stopped the run.
constexpr unsigned kOpen = 0x10, kCreate = 0x20, kRead = 0x30, kEndTest = 0x40, kWrite = 0x50;

// The names in a directory, with a mark for what each is; links are not followed.
inline std::map<std::string, std::string> Listing(const fs::path& dir) {
  std::map<std::string, std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    std::string kind = e.is_symlink()     ? "-> " + fs::read_symlink(e.path()).string()
                       : e.is_directory() ? "<dir>"
                       : e.is_fifo()      ? "<fifo>"
                                          : "<file>";
    names[e.path().filename().string()] = kind;
  }
  return names;
}

// A directory of its own, its mode opened up so that nobody can work in it.
class WorkDir {
 public:
  explicit WorkDir(mode_t mode = 0755) { chmod(tmp_.path().c_str(), mode); }
  const fs::path& path() const { return tmp_.path(); }
  fs::path operator/(const std::string& name) const { return tmp_ / name; }

 private:
  testing_util::TempDir tmp_;
};

// A copy of the program where nobody may run it, whatever the modes of the build tree.
inline std::string Reachable(const std::string& program, const WorkDir& bin) {
  fs::path copy = bin / fs::path(program).filename().string();
  if (!fs::exists(copy)) fs::copy_file(program, copy);
  chmod(copy.c_str(), 0755);
  return copy.string();
}

// Runs body in a child with a mount namespace of its own, where it may mount what it likes:
// the mounts vanish with the child. Gives body's result as the child's exit code, or 77
// with the reason in why where this system grants no such namespace.
inline int InOwnMounts(const std::function<int()>& body, std::string& why) {
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) return 77;
  uid_t uid = geteuid();
  gid_t gid = getegid();
  pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    auto fail = [&](const std::string& what) {
      std::string m = what + ": " + std::strerror(errno);
      (void)!write(p[1], m.data(), m.size());
      _exit(77);
    };
    if (uid == 0) {
      if (unshare(CLONE_NEWNS) != 0) fail("unshare(CLONE_NEWNS)");
    } else {
      // Unprivileged: a user namespace in which we are root, as far as mounting goes.
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) fail("unshare(CLONE_NEWUSER|CLONE_NEWNS)");
      WriteFile("/proc/self/setgroups", "deny");
      WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
      WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      fail("mount --make-rprivate /");
    close(p[1]);
    _exit(body());
  }
  close(p[1]);
  char buf[256];
  for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;)
    why.append(buf, static_cast<std::size_t>(n));
  close(p[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Mounts a tmpfs of the given size on dir, or says why it cannot.
inline bool MountSmall(const fs::path& dir, const std::string& size, std::string& why) {
  fs::create_directories(dir);
  std::string options = "size=" + size + ",mode=0755";
  if (mount("cyrtest", dir.c_str(), "tmpfs", 0, options.c_str()) == 0) return true;
  why = "mount -t tmpfs: " + std::string(std::strerror(errno));
  return false;
}

}  // namespace faults
