// What the shared code needs of the platform; each platform has its own file.
#pragma once

#include <cstddef>
#include <string>

#include "runtime.h"

namespace dos {

// The two OS error numbers that the text files meet by number: a transfer that Ctrl-Break
// cut short (look for the break, then try again), and a disk with no room left (what a
// write that wrote nothing means). No other OS error has either number.
extern const int kInterrupted;
extern const int kDiskFull;

// Notes a Ctrl-Break; safe to call from a signal handler.
void NoteBreak();
// Cuts every call that waits short within kWaitSliceMs, from on until off.
void CutWaitsShort(bool on);
// A clock in milliseconds that only goes forward.
long long MonotonicMs();
// Standard output or standard error, written at a stop.
enum class Stream { kOutput, kError };
void WriteStandard(Stream stream, const char* p, std::size_t n);
// The system's words for an OS error number, such as "No such file or directory".
std::string SystemReason(int os_error);
// What ends a line on standard error: the platform's own, as its C library writes it.
extern const char kErrorLineEnd[];
[[noreturn]] void ExitNow(int code);

// The DOS number for an OS error that has none of its own: a read or a write error, or
// access denied for the other operations.
int UnknownError(Op op);
// The DOS number for a device's I/O error: a write fault while writing or closing, else a
// read fault.
int FaultError(Op op);

// True when the folder that name lies in is missing or is no folder: a missing file there
// is "path not found" on DOS, whichever of the two the system reports.
bool ParentMissing(const char* name);

}  // namespace dos
