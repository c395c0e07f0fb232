// Another program of the system run beside this one, its standard input, output and error
// piped to this process: how a filter hands its text to a program that reads it further.
// The program is found on PATH and started with an argument vector, never by a shell.
#pragma once

#include <string>
#include <vector>

#include "positions.h"
#include "runtime.h"

namespace dos {

class ChildProcess final : StopHook {
 public:
  enum class Started { kYes, kNotFound, kNotAvailable, kFailed };

  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts args[0], looked for on PATH, with args as its arguments and the environment of
  // this process, each NAME=VALUE of settings in place of its own value of NAME. kNotFound:
  // no such program; kNotAvailable: this platform starts no programs; kFailed: the
  // system's reason is StartError().
  Started Start(const std::vector<std::string>& args, const std::vector<std::string>& settings);
  int StartError() const { return start_error_; }
  // Whether Start could find program: kYes where PATH has it, for a run that would first
  // do work of its own.
  static Started Find(std::string_view program);

  // Hands text to the program's standard input, meanwhile taking what it writes, so that
  // neither side waits for the other with a full pipe. Once it has stopped reading (it
  // ended, or closed its input), the rest goes nowhere: its exit status tells.
  void Send(Bytes text);
  // Ends its input, takes the rest of what it writes and waits for its end. Gives its exit
  // status, or 128 plus the number of the signal that ended it.
  int Finish();

  // What it wrote to its standard output and its standard error.
  const std::string& Output() const { return output_; }
  const std::string& Messages() const { return messages_; }

 private:
  // A run that stops ends the program too: it would read on into a pipe that nobody fills.
  void AtStop(bool breaking) override;
  // One wait for the pipes: a write of text where there is room, and the reads of what has
  // come. Gives how much of text went in.
  std::size_t Move(Bytes text);
  void CloseInput();

  long long pid_ = -1;
  long long input_ = -1, output_pipe_ = -1, messages_pipe_ = -1;
  int start_error_ = 0;
  std::string output_, messages_;
};

}  // namespace dos
