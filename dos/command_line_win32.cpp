// The parameters on Windows, from the wide command line.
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

CommandLine ProgramCommandLine(int argc, char** argv) {
  int wide_argc = 0;
  wchar_t **wide_argv = nullptr, **env = nullptr;
  struct {
    int newmode = 0;
  } info;
  if (__wgetmainargs(&wide_argc, &wide_argv, &env, _dowildcard,
                     reinterpret_cast<_startupinfo*>(&info)) < 0 ||
      !wide_argv)
    return CommandLine(argc, argv);
  // For the whole run, as main's own.
  static std::vector<std::string> params;
  static std::vector<char*> pointers;
  for (int n = 0; n < wide_argc; ++n) params.push_back(NameOfWide(wide_argv[n]));
  for (std::string& p : params) pointers.push_back(p.data());
  pointers.push_back(nullptr);
  return CommandLine(wide_argc, pointers.data());
}

}  // namespace dos
