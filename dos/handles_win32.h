// What the Windows forms of the file layers ask of an open handle: which file it is, where
// it is, and the names of a path in the wide form the system calls take.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "file_id.h"

namespace dos {

// The file of an open handle: its volume and 128-bit index where the file system gives
// them, else the volume and the 64-bit index that every file system has.
std::optional<FileId> IdOfHandle(HANDLE h);

// The path of an open handle as the system resolved it, every link followed and each name
// spelt as the file system holds it, without the "\\?\" that the system puts first ("\\"
// for a share); empty where the system does not say.
std::wstring FinalPath(HANDLE h);

// Whether two wide names are one name as Windows compares them: without regard to case.
bool SameName(std::wstring_view a, std::wstring_view b);

// The length of path's root: "C:\", "C:", "\\server\share\", "\" or nothing, so that the
// folders of a path are the parts after it. Either separator.
std::size_t RootLength(std::string_view path);

}  // namespace dos
