// The parameters on Windows, from the wide command line.
#include <windows.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "file_names.h"

// The C run time's own split of the wide command line, the one main's parameters come
// from, so that both split every line alike; and whether it expands wildcards for main.
struct _startupinfo;
extern "C" int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int wildcards,
                                      _startupinfo* info);
extern "C" int _dowildcard;

namespace dos {
namespace {

std::wstring FromAnsi(const char* param) {
  int n = MultiByteToWideChar(CP_ACP, 0, param, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, param, -1, wide.data(), n);
  wide.pop_back();  // the terminating NUL
  return wide;
}

}  // namespace

CommandLine ProgramCommandLine(int argc, char** argv) {
  int wide_argc = 0;
  wchar_t **wide_argv = nullptr, **env = nullptr;
  struct {
    int newmode = 0;
  } info;
  bool wide = __wgetmainargs(&wide_argc, &wide_argv, &env, _dowildcard,
                             reinterpret_cast<_startupinfo*>(&info)) >= 0 &&
              wide_argv;
  // For the whole run, as main's own. Without the wide split (it fails only for want of
  // memory), main's parameters are read in their code page.
  static std::vector<std::string> params;
  static std::vector<char*> pointers;
  for (int n = 0; n < (wide ? wide_argc : argc); ++n)
    params.push_back(NameOfWide(wide ? std::wstring(wide_argv[n]) : FromAnsi(argv[n])));
  for (std::string& p : params) pointers.push_back(p.data());
  pointers.push_back(nullptr);
  return CommandLine(static_cast<int>(params.size()), pointers.data());
}

}  // namespace dos
