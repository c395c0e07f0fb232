// What the shared stop paths need of the platform; each platform has its own file.
#pragma once

#include <cstddef>

namespace dos {

// Notes a Ctrl-Break; safe to call from a signal handler.
void NoteBreak();
void WriteStandardOutput(const char* p, std::size_t n);
[[noreturn]] void ExitNow(int code);

}  // namespace dos
