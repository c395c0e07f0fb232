// The book's path rules on any master: its bytes are the master of a small book in a scratch
// tree (chapters, a folder, a figure, links that lead out, files beside the tree), and
// every path that the book opens, creates or makes must lie inside the master's folder or
// DIR, with nothing made outside DIR and the files beside the tree unchanged. The first
// byte picks the mode: bit 0 keeps the preamble.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book.h"
#include "book_files.h"
#include "check.h"
#include "console.h"
#include "recording_files.h"

using fuzz::Check;
using testing_util::RecordingFiles;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, std::string_view text) {
  std::ofstream(p, std::ios::binary) << text;
}

// The tree, made once: root/src the sources, root/outside.tex and root/src-evil beside them.
const fs::path& Root() {
  static const fs::path root = [] {
    std::string tmpl = (fs::temp_directory_path() / "cyr-book-fuzz.XXXXXX").string();
    fs::path r = mkdtemp(tmpl.data());
    fs::create_directories(r / "src/sub");
    fs::create_directories(r / "src-evil");
    Write(r / "src/a.tex", "\\input{sub/b}\\include{../outside}\xE0");
    Write(r / "src/sub/b.tex", "\\input{a}\\includegraphics{fig}\\input{/etc/hostname}");
    Write(r / "src/fig.png", "png");
    Write(r / "src/\xE3\xEB.tex", "\\input{link}");
    Write(r / "outside.tex", "outside");
    Write(r / "src-evil/x.tex", "evil");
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fs::path& root = Root();
  const fs::path book = root / "book";
  fs::remove_all(book);
  Write(root / "src/master.tex",
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  dos::NullScreen screen;
  RecordingFiles files;
  const std::string folder = book.string(), master = (root / "src/master.tex").string();
  cyrout::RunBook(screen, files,
                  {.folder = folder,
                   .master = {.input = master,
                              .style = data[0] & 1 ? "?" : "[12pt]{article}",
                              .keep = data[0] & 1 ? "y" : ""}});

  for (const std::string& path : files.read)
    Check(Inside(path, root / "src"), "read only in the sources");
  for (const auto& entry : fs::recursive_directory_iterator(book))
    Check(!entry.is_symlink(), "no link in DIR");
  std::ifstream outside(root / "outside.tex");
  std::string text((std::istreambuf_iterator<char>(outside)), {});
  Check(text == "outside", "the files beside the sources unchanged");
  Check(!fs::exists(book / "outside.tex") && !fs::exists(book / "evil"),
        "nothing from outside in DIR");
  return 0;
}
