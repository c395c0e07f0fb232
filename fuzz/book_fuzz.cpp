// The book's path rules on any master: its bytes are the master of a small book in a scratch
// tree (chapters, folders, a figure, links that lead out, a FIFO, names that clash, files
// beside the tree), and DIR may hold, before the run, what an old book or an attacker leaves
// there (links, hard links and FIFOs under the manifest's names, manifests of its own
// making). Every path that the book reads must lie inside the master's folder, nothing
// outside DIR may change, no link in DIR but those put there may appear, and the run may
// stop only where DIR held something that it must refuse: a stop is caught and checked
// like a return, so that an input that leads to a wrong one is kept.
//
// The first byte picks the mode: bit 0 keeps the preamble, bit 1 writes UTF-8, bits 2-4
// what DIR holds (see Prepare).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "book.h"
#include "check.h"
#include "console.h"
#include "recording_files.h"
#include "stops.h"

using fuzz::Check;
using testing_util::RecordingFiles;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHead = "# files written here by cyrout --book\n";

void Write(const fs::path& p, std::string_view text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The tree, made once: root/src the sources, root/outside.tex, root/victim.tex and
// root/src-evil beside them.
const fs::path& Root() {
  static const fs::path root = [] {
    std::string tmpl = (fs::temp_directory_path() / "cyr-book-fuzz.XXXXXX").string();
    fs::path r = mkdtemp(tmpl.data());
    fs::create_directories(r / "src/sub");
    fs::create_directories(r / "src/x.tex_");
    fs::create_directories(r / "src-evil");
    Write(r / "src/a.tex", "\\input{sub/b}\\include{../outside}\xE0");
    Write(r / "src/sub/b.tex", "\\input{a}\\includegraphics{fig}\\input{/etc/hostname}");
    Write(r / "src/fig.png", "png");
    Write(r / "src/\xE3\xEB.tex", "\\input{link}");
    Write(r / "src/x.tex", "x");
    Write(r / "src/x.tex_/y.tex", "\\input{X}");
    Write(r / "src/X.tex", "X");
    std::string long_name;
    for (int i = 0; i < 125; ++i) long_name += "_1";
    Write(r / "src" / (long_name + ".tex"), "long");
    Write(r / "outside.tex", "outside");
    Write(r / "victim.tex", "victim");
    Write(r / "src-evil/x.tex", "evil");
    mkfifo((r / "src/pipe.tex").c_str(), 0644);
    fs::create_symlink(r / "outside.tex", r / "src/link.tex");
    fs::create_symlink(r / "src-evil", r / "src/evil");
    fs::create_symlink(r / "src", r / "src/self");
    return r;
  }();
  return root;
}

bool Inside(const fs::path& path, const fs::path& root) {
  const std::string p = fs::weakly_canonical(path).string(), r = fs::canonical(root).string();
  return p == r || p.rfind(r + "/", 0) == 0;
}

// What DIR holds before the run, and whether the run may then stop with 005.
bool Prepare(const fs::path& root, const fs::path& book, int state) {
  const auto manifest = [&](const std::string& names) {
    Write(book / ".cyrout-book", std::string(kHead) + names);
  };
  fs::create_directories(book);
  switch (state) {
    case 0:
      fs::remove_all(book);
      return false;
    case 1:  // the manifest a link to a file outside
      fs::create_symlink(root / "victim.tex", book / ".cyrout-book");
      return true;
    case 2:  // the files it lists hard links to a file outside: replaced, never written
      manifest("master.tex\na.tex\nsub/b.tex\n");
      fs::create_directories(book / "sub");
      for (const char* name : {"master.tex", "a.tex", "sub/b.tex"})
        fs::create_hard_link(root / "victim.tex", book / name);
      return false;
    case 3:  // the manifest a FIFO
      mkfifo((book / ".cyrout-book").c_str(), 0644);
      return true;
    case 4:  // a manifest of someone else's
      Write(book / ".cyrout-book", "master.tex\n");
      return true;
    case 5:  // a folder of the book a link to a folder outside
      manifest("sub/b.tex\n");
      fs::create_symlink(root / "src-evil", book / "sub");
      return true;
    case 6:  // a listed file a FIFO
      manifest("master.tex\na.tex\n");
      mkfifo((book / "a.tex").c_str(), 0644);
      return true;
    default:  // what a killed run leaves, and a listed link to a file outside
      manifest("a.tex\n");
      fs::create_symlink(root / "victim.tex", std::string(book / ".cyrout~1"));
      fs::create_symlink(root / "victim.tex", book / "a.tex");
      return true;
  }
}

// Every entry under root but DIR's, with its bytes or what it is.
std::map<std::string, std::string> Outside(const fs::path& root, const fs::path& book) {
  std::map<std::string, std::string> all;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->path() == book) {
      it.disable_recursion_pending();
      continue;
    }
    const fs::file_status st = fs::symlink_status(it->path());
    all[it->path().string()] = fs::is_regular_file(st) ? Read(it->path())
                               : fs::is_symlink(st)    ? "link"
                                                       : "other";
  }
  return all;
}

std::set<std::string> Links(const fs::path& book) {
  std::set<std::string> links;
  if (!fs::exists(book)) return links;
  for (const auto& entry : fs::recursive_directory_iterator(book))
    if (entry.is_symlink()) links.insert(entry.path().string());
  return links;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fs::path& root = Root();
  const fs::path book = root / "book";
  fs::remove_all(book);
  Write(root / "src/master.tex",
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  const bool may_stop = Prepare(root, book, (data[0] >> 2) & 7);
  const auto outside = Outside(root, book);
  const auto planted = Links(book);

  dos::NullScreen screen;
  RecordingFiles files;
  const std::string folder = book.string(), master = (root / "src/master.tex").string();
  const int stop = testing_util::StopCode([&] {
    const int code = cyrout::RunBook(screen, files,
                                     {.folder = folder,
                                      .master = {.input = master,
                                                 .style = data[0] & 1 ? "?" : "[12pt]{article}",
                                                 .keep = data[0] & 1 ? "y" : "",
                                                 .utf8 = (data[0] & 2) != 0},
                                      .support = {}});
    Check(code == 0 || code == cyrout::kBookLeftOut, "a book's exit is 0 or that of a gap");
  });
  Check(stop < 0 || (may_stop && stop == 5), "a book stops only at what DIR must not hold");

  for (const std::string& path : files.read)
    Check(Inside(path, root / "src"), "read only in the sources");
  Check(Outside(root, book) == outside, "nothing outside DIR changed");
  for (const std::string& link : Links(book))
    Check(planted.count(link) > 0, "no link in DIR but those that were there");
  if (fs::exists(book)) {
    for (const auto& entry : fs::recursive_directory_iterator(book)) {
      const std::string name = entry.path().filename().string();
      Check(name.size() <= 255, "every name in DIR fits the file system's limit");
      Check(name.find('~') == std::string::npos || planted.count(entry.path().string()),
            "no new file left under its own name");
    }
  }
  Check(!fs::exists(book / "outside.tex") && !fs::exists(book / "evil"),
        "nothing from outside in DIR");
  return 0;
}
