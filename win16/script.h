// The lines of a cyrkey-sim script, each read into one event. The words and their arguments
// are described in docs/cyrkey-sim.1.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win16.h"

namespace sim {

struct Event {
  enum class Kind {
    kInput,      // messages queued to the current task's window, retrieved at once
    kTask,       // name: the task that receives input from now on
    kSetKbHook,  // name: the window handed to SETKBHOOK
    kRemoveKbHook,
    kLoad,
    kUnload,
    kRefuseHooks,  // refuse: whether the system refuses hooks from now on
  };
  Kind kind = Kind::kInput;
  std::vector<MSG> input;  // hwnd left 0
  std::string name;
  bool refuse = false;
};

// The event of one line, nothing for a blank or comment line, or the reason the line cannot
// be read in error.
struct ReadLine {
  std::optional<Event> event;
  std::string error;
};
ReadLine ReadScriptLine(std::string_view line);

// The line without its comment and surrounding blanks, as the session echoes it.
std::string_view ScriptText(std::string_view line);

}  // namespace sim
