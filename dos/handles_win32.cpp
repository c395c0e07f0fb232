// Open handles on Windows: their file, their final path.
#include "handles_win32.h"

#include <vector>

namespace dos {

std::optional<FileId> IdOfHandle(HANDLE h) {
  FILE_ID_INFO id;
  if (GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id)) {
    FileId out{id.VolumeSerialNumber, 0, 0};
    // Byte 0 is the lowest: 0x02 in Identifier[1] adds 0x200 to low, and bytes 8 to 15 fill high
    // the same way. The cast comes first, as a 32-bit int cannot be shifted by 56.
    for (int i = 0; i < 8; ++i) {
      out.low |= static_cast<std::uint64_t>(id.FileId.Identifier[i]) << (8 * i);
      out.high |= static_cast<std::uint64_t>(id.FileId.Identifier[i + 8]) << (8 * i);
    }
    return out;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, 0,
                static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

std::wstring FinalPath(HANDLE h) {
  std::vector<wchar_t> path(MAX_PATH + 1);
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return {};
    // On success n leaves out the closing null and so is below the buffer's size; otherwise it is
    // the size needed, and the loop asks again with more room.
    if (n < path.size()) {
      std::wstring final(path.data(), n);
      // Tested before the shorter prefix, which matches it too. Dropping 7 characters keeps the
      // backslash before the server.
      if (final.starts_with(L"\\\\?\\UNC\\")) return L"\\" + final.substr(7);
      if (final.starts_with(L"\\\\?\\")) return final.substr(4);
      return final;
    }
    path.resize(n + 1);
  }
}

bool SameName(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::size_t RootLength(std::string_view path) {
  const auto separator = [&](std::size_t i) {
    return i < path.size() && (path[i] == '/' || path[i] == '\\');
  };
  if (path.size() >= 2 && path[1] == ':') return separator(2) ? 3 : 2;
  if (separator(0) && separator(1)) {
    // \\server\share\, and \\?\ or \\.\ before a path of their own
    if (path.size() > 3 && (path[2] == '?' || path[2] == '.') && separator(3))
      return 4 + RootLength(path.substr(4));
    // In \\srv\share\dir the separators found are at 5 and 11, so the root is 12 long; with none
    // after the share, the whole path is root.
    std::size_t end = path.find_first_of("/\\", 2);
    if (end != path.npos) end = path.find_first_of("/\\", end + 1);
    return end == path.npos ? path.size() : end + 1;
  }
  return separator(0) ? 1 : 0;
}

}  // namespace dos
