// The simulated loader over the host's dynamic linker.
#include "library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <utility>

namespace win16 {
namespace {

// The name of the start-up entry; the exports are found by the names they carry in the
// module definition.
constexpr char kStartEntry[] = "LibEntry";

template <typename Entry>
bool Find(void* object, const char* name, Entry& entry, std::string& error) {
  entry = reinterpret_cast<Entry>(dlsym(object, name));
  if (entry == nullptr) error = std::string("the library has no entry ") + name;
  return entry != nullptr;
}

// As on the platform, a library named without a directory is looked for first in the
// directory of the program that loads it, then where the dynamic linker looks.
std::string Locate(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  char program[4096];
  ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
  if (n <= 0) return name;
  std::string beside(program, static_cast<std::size_t>(n));
  beside.replace(beside.rfind('/') + 1, std::string::npos, name);
  return access(beside.c_str(), F_OK) == 0 ? beside : name;
}

}  // namespace

std::unique_ptr<Library> Library::Load(System& system, const std::string& name,
                                       std::string& error) {
  std::string path = Locate(name);
  std::unique_ptr<Library> library(new Library(system, path));
  // Binding every import now turns a platform call the host lacks into a load failure.
  library->object_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library->object_ == nullptr) {
    const char* reason = dlerror();
    error = reason ? reason : "cannot load " + path;
    return nullptr;
  }
  StartEntry start = nullptr;
  if (!Find(library->object_, kStartEntry, start, error) ||
      !Find(library->object_, "WEP", library->wep_, error) ||
      !Find(library->object_, "SETKBHOOK", library->set_hook_, error) ||
      !Find(library->object_, "REMOVEKBHOOK", library->remove_hook_, error)) {
    dlclose(std::exchange(library->object_, nullptr));
    return nullptr;
  }
  library->instance_ = system.NewInstance();
  char command_line[] = "";
  // The data segment is the instance on this platform: one segment per library.
  library->start_result_ = start(library->instance_, library->instance_, command_line);
  if (library->start_result_ == 0) {
    // A refused start-up is no load: the exit procedure is not called.
    dlclose(std::exchange(library->object_, nullptr));
    error = "the library's start-up refused the load";
    return nullptr;
  }
  return library;
}

Library::~Library() {
  Unload();
}

Library::Unloaded Library::Unload() {
  Unloaded result;
  if (object_ == nullptr) return result;
  result.wep_result = wep_(0);
  result.hooks_dropped = system_.DropHooks(instance_);
  dlclose(std::exchange(object_, nullptr));
  void* still = dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD);
  result.unmapped = still == nullptr;
  if (still != nullptr) dlclose(still);
  return result;
}

}  // namespace win16
