// The book driver: one Exporter run for each text file of the book, and copies of its
// figures, databases and support files, every path kept inside the master's folder and DIR.
#include "book.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "cp866.h"
#include "exporter.h"
#include "file_refs.h"
#include "runtime.h"
#include "text_file.h"

namespace cyrout {
namespace {

using dos::BookFiles;
using dos::Byte;
using dos::Cp866;

// The list of what a book wrote into its folder, so that a later book may write it again
// and nothing else. A line a file, relative to DIR.
constexpr std::string_view kManifest = ".cyrout-book";
constexpr std::string_view kManifestHead = "# files written here by cyrout --book";

// The forms of a picture that pdflatex reads, in the order in which graphicx tries them.
constexpr std::string_view kFigureForms[] = {".pdf",   ".png",   ".jpg", ".mps", ".jpeg",
                                             ".jbig2", ".jb2",   ".PDF", ".PNG", ".JPG",
                                             ".JPEG",  ".JBIG2", ".JB2"};

// The support files of tex/: TeX's own kinds, as the install takes them.
constexpr std::string_view kSupportKinds[] = {".sty", ".cls", ".tex"};

// Why a reference was not followed, as the screen says it.
constexpr auto kAbsolute = Cp866(u8"путь от корня");
constexpr auto kLeaves = Cp866(u8"выходит из папки");
constexpr auto kLinkLeaves = Cp866(u8"ссылка ведет из папки");
constexpr auto kInBook = Cp866(u8"в папке книги");
constexpr auto kMissing = Cp866(u8"нет такого файла");
constexpr auto kNoFigure = Cp866(u8"нет рисунка, что читает pdflatex");

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// True when path is root or lies inside it.
bool Inside(std::string_view path, std::string_view root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.substr(0, root.size()) == root && path.size() > root.size() &&
                          path[root.size()] == '/');
}

std::string Parent(std::string_view path) {
  const std::size_t slash = path.find_last_of(dos::kDirectorySeparators);
  if (slash == path.npos) return ".";
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string Join(std::string_view folder, std::string_view name) {
  return std::string(folder) + (EndsWith(folder, "/") ? "" : "/") + std::string(name);
}

// A byte that TeX reads in a file name whatever the output's form: letters, digits and
// "-", "." and the folder separator; TeX's specials, blanks and every byte past ASCII are
// not.
constexpr bool IsNameByte(Byte c) {
  return (c >= '0' && c <= '9') || IsAsciiLetter(c) || c == '-' || c == '.' || c == '/';
}
bool TexReadsName(std::string_view name) {
  for (char c : name)
    if (!IsNameByte(static_cast<Byte>(c))) return false;
  return true;
}

// A name that TeX reads in place of name: each run of other bytes becomes one "-", and a
// part left with no letter is named by stand_in ("Глава_2" becomes "chapter-2").
std::string ReadableName(std::string_view name, std::string_view stand_in) {
  std::string out, part;
  bool letter = false;
  auto end_part = [&] {
    while (!part.empty() && part.back() == '-') part.pop_back();
    while (!part.empty() && part.front() == '-') part.erase(0, 1);
    if (!letter) part = part.empty() ? std::string(stand_in) : std::string(stand_in) + "-" + part;
    out += part;
    part.clear();
    letter = false;
  };
  for (char c : name) {
    const Byte b = static_cast<Byte>(c);
    if (c == '/') {
      end_part();
      out += '/';
    } else if (IsNameByte(b)) {
      part += c;
      letter = letter || IsAsciiLetter(b);
    } else if (part.empty() || part.back() != '-') {
      part += '-';
    }
  }
  end_part();
  return out;
}

// Why name as written leaves the folder: a path from the root or a drive, or a ".."
// part; empty where it stays inside.
dos::Bytes LeavesFolder(std::string_view name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return kAbsolute;
  if (name.size() > 1 && name[1] == ':') return kAbsolute;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == name.npos) end = name.size();
    if (name.substr(start, end - start) == "..") return kLeaves;
    start = end + 1;
  }
  return {};
}

// The name without its "./" parts and doubled separators.
std::string Tidy(std::string_view name) {
  std::string out;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == name.npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    start = end + 1;
  }
  return out;
}

// True when a and b differ at most in the case of ASCII letters.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20) || (a[i] != b[i] && !IsAsciiLetter(static_cast<Byte>(a[i]))))
      return false;
  return true;
}

// The extension of name's last part, with its dot, or empty.
std::string_view ExtensionOf(std::string_view name) {
  const std::size_t slash = name.rfind('/'), dot = name.rfind('.');
  if (dot == name.npos || (slash != name.npos && dot < slash) || dot == 0 ||
      (slash != name.npos && dot == slash + 1))
    return {};
  return name.substr(dot);
}

// name with "-n" before its extension.
std::string Numbered(std::string_view name, int n) {
  const std::string_view ext = ExtensionOf(name);
  return std::string(name.substr(0, name.size() - ext.size())) + "-" + std::to_string(n) +
         std::string(ext);
}

struct Item {
  std::string real;  // its real path: a file is one item whatever names reach it
  std::string from;  // where it is: in the master's folder, or the support file's path
  std::string to;    // in DIR
  FileKind kind;
  long long lines = 0;  // of a converted file
};

struct Refusal {
  std::string name;
  std::string_view command;
  dos::Bytes reason;
};

class Book final : public FileNames {
 public:
  Book(BookFiles& files, const BookParams& params) : files_(files), params_(params) {}

  int Run(dos::Console& screen);
  dos::Bytes Name(const FileRef& ref, dos::Bytes name) override;

 private:
  void Prepare();
  void ReadManifest();
  void AddSupport();
  void Convert(std::size_t item);
  void Copy(const Item& item, const std::string& from);
  void Read();
  std::unique_ptr<dos::DiskFile> CreateInBook(const Item& item, const dos::DiskFile& source);
  void Record(const std::string& to);
  void Show(dos::Console& screen) const;
  [[noreturn]] static void Refuse(std::string_view path, std::string_view reason,
                                  dos::Op op = dos::Op::kCreate) {
    dos::FileError(op, path, 5, reason);
  }

  // The name that the book writes for a reference, name as written; adds the files that
  // it reaches to the book.
  std::string Follow(const FileRef& ref, std::string_view name);
  // The name in DIR for base and its forms: base itself where TeX reads it and no other
  // file has it, else the first free name that TeX reads.
  std::string FreeBase(std::string_view base, const std::vector<std::string_view>& forms,
                       std::string_view stand_in, const std::vector<std::string>& reals);

  BookFiles& files_;
  const BookParams& params_;
  std::string source_root_, book_root_;
  std::vector<Item> items_;                   // in the order met, the master first
  std::vector<Item> support_;                 // the support files
  std::map<std::string, std::size_t> real_;   // real path to item
  std::map<std::string, std::string> taken_;  // name in DIR to the real path that has it
  std::set<std::string> manifest_;
  std::set<std::string> support_names_;
  std::vector<Refusal> refused_;
  std::string name_;  // what Name gave last
  bool written_manifest_ = false;
};

void Book::Prepare() {
  // The master's folder is the folder of the file itself, where a link leads to it.
  switch (files_.KindOf(params_.master)) {
    case BookFiles::Kind::kFile:
      break;
    case BookFiles::Kind::kNone:
      files_.OpenRead(params_.master);  // stops with the system's reason, as any run's open
      [[fallthrough]];
    default:
      Refuse(params_.master, "a book's master is a file", dos::Op::kOpen);
  }
  const std::string master_real = files_.RealPath(params_.master);
  source_root_ = Parent(master_real);
  switch (files_.KindOf(params_.folder)) {
    case BookFiles::Kind::kNone:
      if (files_.IsLink(params_.folder)) Refuse(params_.folder, "it is a link to nothing");
      files_.MakeFolder(params_.folder);
      break;
    case BookFiles::Kind::kFolder:
      break;
    default:
      Refuse(params_.folder, "it is no folder");
  }
  book_root_ = files_.RealPath(params_.folder);
  if (book_root_ == source_root_) Refuse(params_.folder, "it is the master's own folder");
  if (Inside(source_root_, book_root_)) Refuse(params_.folder, "it holds the master's folder");
  ReadManifest();
  taken_[std::string(kManifest)] = std::string();  // no file of the book takes its name
  AddSupport();
  const std::string from = master_real.substr(source_root_.size() + 1);
  const std::string to = FreeBase(from, {""}, "paper", {master_real});
  items_.push_back({master_real, from, to, FileKind::kText});
  real_[master_real] = 0;
}

void Book::ReadManifest() {
  const std::string path = Join(book_root_, kManifest);
  if (files_.KindOf(path) != BookFiles::Kind::kFile || files_.IsLink(path)) return;
  auto file = files_.OpenRead(path);
  auto in = std::make_unique<dos::TextReader>(*file);
  while (!in->AtEnd()) {
    std::span<Byte> line = in->ReadLine(4096);
    std::string name(dos::AsChars(dos::Bytes(line.data(), line.size())));
    if (!name.empty() && name[0] != '#') manifest_.insert(name);
  }
  in->Close();
}

// Every style, class and TeX file of the support folder: which of them TeX loads depends
// on the shells and options that the papers name, and each is small.
void Book::AddSupport() {
  if (params_.support.empty()) return;
  for (const std::string& name : files_.List(params_.support)) {
    bool kind = false;
    for (std::string_view k : kSupportKinds) kind = kind || EndsWith(name, k);
    const std::string path = Join(params_.support, name);
    if (!kind || files_.KindOf(path) != BookFiles::Kind::kFile) continue;
    support_.push_back({path, path, name, FileKind::kText});
    support_names_.insert(name);
    taken_[name] = path;
  }
}

std::string Book::FreeBase(std::string_view base, const std::vector<std::string_view>& forms,
                           std::string_view stand_in, const std::vector<std::string>& reals) {
  const std::string readable =
      TexReadsName(base) ? std::string(base) : ReadableName(base, stand_in);
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? readable : Numbered(readable, n);
    bool free = true;
    for (std::size_t i = 0; i < forms.size() && free; ++i) {
      auto it = taken_.find(name + std::string(forms[i]));
      free = it == taken_.end() || it->second == reals[i];
    }
    if (!free) continue;
    for (std::size_t i = 0; i < forms.size(); ++i) taken_[name + std::string(forms[i])] = reals[i];
    return name;
  }
}

dos::Bytes Book::Name(const FileRef& ref, dos::Bytes name) {
  const std::string_view written = dos::AsChars(name);
  if (ref.kind != FileKind::kBibliography) {
    name_ = Follow(ref, written);
    return dos::AsBytes(name_);
  }
  std::string list;
  for (std::size_t start = 0;;) {
    const std::size_t comma = written.find(',', start);
    if (start) list += ',';
    list += Follow(ref, written.substr(start, comma == written.npos ? comma : comma - start));
    if (comma == written.npos) break;
    start = comma + 1;
  }
  name_ = list;
  return dos::AsBytes(name_);
}

std::string Book::Follow(const FileRef& ref, std::string_view written) {
  std::string_view name_view = written;
  while (!name_view.empty() && (name_view.front() == ' ' || name_view.front() == '\t'))
    name_view.remove_prefix(1);
  while (!name_view.empty() && (name_view.back() == ' ' || name_view.back() == '\t'))
    name_view.remove_suffix(1);
  if (name_view.empty() || name_view.find('\\') == 0) return std::string(written);
  if (dos::Bytes why = LeavesFolder(name_view); !why.empty()) {
    refused_.push_back({std::string(name_view), ref.command, why});
    return std::string(written);
  }
  const std::string name = Tidy(name_view);
  if (name.empty()) return std::string(written);

  // The name's forms: the name with each of them is looked for, in order.
  std::string base = name;
  std::string kept_extension;  // what the reference keeps after the base
  std::vector<std::string_view> forms;
  bool all_forms = false;  // a figure takes every form found, a text its first
  switch (ref.kind) {
    case FileKind::kText:
      // A name that the support files answer is theirs: SW's macro file, the shells.
      for (std::string_view form : {"", ".tex", ".sty", ".cls"})
        if (support_names_.count(name + std::string(form))) return std::string(written);
      // TeX tries the name with its default extension first, then as it stands.
      forms = {ref.extension, ""};
      if (EndsWith(name, ref.extension)) forms = {""};
      break;
    case FileKind::kBibliography:
      forms = {ref.extension};  // BibTeX adds it to every name
      break;
    case FileKind::kFigure: {
      const std::string_view ext = ExtensionOf(name);
      bool readable = false;
      for (std::string_view form : kFigureForms)
        readable = readable || (!ext.empty() && ext == form);
      if (readable) {
        forms = {""};
      } else {
        // SW's own pictures (.wmf, .bmp) or none named: the forms pdflatex reads
        base = name.substr(0, name.size() - ext.size());
        kept_extension = ext;
        forms.assign(std::begin(kFigureForms), std::end(kFigureForms));
        all_forms = true;
      }
      break;
    }
  }

  std::vector<std::string_view> found_forms;
  std::vector<std::string> reals;
  for (std::string_view form : forms) {
    // A form that differs from one found only in case is the same file where names have no
    // case, and the one that pdflatex would not reach where they do.
    bool again = false;
    for (std::string_view found : found_forms) again = again || SameLetters(found, form);
    const std::string path = Join(source_root_, base + std::string(form));
    if (again || files_.KindOf(path) != BookFiles::Kind::kFile) continue;
    const std::string real = files_.RealPath(path);
    const dos::Bytes why = !Inside(real, source_root_) ? dos::Bytes(kLinkLeaves)
                           : Inside(real, book_root_)  ? dos::Bytes(kInBook)
                                                       : dos::Bytes();
    if (!why.empty()) {
      refused_.push_back({name, ref.command, why});
      return std::string(written);
    }
    found_forms.push_back(form);
    reals.push_back(real);
    if (!all_forms) break;
  }
  if (found_forms.empty()) {
    refused_.push_back(
        {name, ref.command, ref.kind == FileKind::kFigure ? kNoFigure.View() : kMissing.View()});
    return std::string(written);
  }
  // A file met before keeps its name in DIR.
  if (auto it = real_.find(reals[0]); it != real_.end()) {
    const std::string& to = items_[it->second].to;
    return to.substr(0, to.size() - found_forms[0].size()) + kept_extension;
  }
  const std::string_view stand_in = ref.kind == FileKind::kText     ? "chapter"
                                    : ref.kind == FileKind::kFigure ? "figure"
                                                                    : "references";
  const std::string to_base = FreeBase(base, found_forms, stand_in, reals);
  for (std::size_t i = 0; i < found_forms.size(); ++i) {
    if (real_.count(reals[i])) continue;
    real_[reals[i]] = items_.size();
    items_.push_back({reals[i], base + std::string(found_forms[i]),
                      to_base + std::string(found_forms[i]), ref.kind});
  }
  return to_base + kept_extension;
}

// Before a file is created in DIR: its folders made, none of them a link, and the file one
// that a book wrote or none, and then entered in the manifest.
std::unique_ptr<dos::DiskFile> Book::CreateInBook(const Item& item, const dos::DiskFile& source) {
  for (std::size_t slash = item.to.find('/'); slash != item.to.npos;
       slash = item.to.find('/', slash + 1)) {
    const std::string folder = Join(book_root_, item.to.substr(0, slash));
    if (files_.IsLink(folder)) Refuse(folder, "a link in the book's folder is never followed");
    if (files_.KindOf(folder) == BookFiles::Kind::kNone) files_.MakeFolder(folder);
    if (files_.KindOf(folder) != BookFiles::Kind::kFolder) Refuse(folder, "it is no folder");
  }
  const std::string path = Join(book_root_, item.to);
  const bool there = files_.IsLink(path) || files_.KindOf(path) != BookFiles::Kind::kNone;
  if (there && (!manifest_.count(item.to) || files_.IsLink(path) ||
                files_.KindOf(path) != BookFiles::Kind::kFile))
    Refuse(path, "cyrout did not write it, and a book writes over its own files only");
  Record(item.to);
  return files_.Create(path, &source);
}

// The manifest is written whole before each file, so that a book stopped on its way still
// knows every file that it may have begun.
void Book::Record(const std::string& to) {
  if (!manifest_.insert(to).second && written_manifest_) return;
  written_manifest_ = true;
  auto file = files_.Create(Join(book_root_, kManifest), nullptr);
  auto out = std::make_unique<dos::TextWriter>(*file);
  out->WriteLine(dos::AsBytes(kManifestHead));
  for (const std::string& name : manifest_) out->WriteLine(dos::AsBytes(name));
  out->Close();
}

void Book::Convert(std::size_t index) {
  const std::string from = Join(source_root_, items_[index].from);
  auto source = files_.OpenRead(from);
  auto destination = CreateInBook(items_[index], *source);
  auto in = std::make_unique<dos::TextReader>(*source);
  auto out = std::make_unique<dos::TextWriter>(*destination);
  dos::NullScreen quiet;
  auto exporter = std::make_unique<Exporter>(quiet, *in, *out);
  // The master as asked; every other file whole, with no preamble of its own replaced (the
  // master's is the book's), and SW's markup kept or corrected as in the master, since it
  // typesets under the master's preamble.
  const bool master = index == 0;
  exporter->Run({from, master ? params_.style : "?", params_.keep, items_[index].to, params_.utf8,
                 params_.reading, this});
  in->Close();
  out->Close();
  items_[index].lines = exporter->LinesRead();
}

void Book::Copy(const Item& item, const std::string& from) {
  auto source = files_.OpenRead(from);
  auto destination = CreateInBook(item, *source);
  auto out = std::make_unique<dos::TextWriter>(*destination);
  std::vector<Byte> buffer(1 << 16);
  for (;;) {
    const long n = source->Read(buffer.data(), buffer.size());
    if (n < 0) dos::FileError(dos::Op::kRead, source->Name(), static_cast<int>(-n));
    if (n == 0) break;
    out->Write(dos::Bytes(buffer.data(), static_cast<std::size_t>(n)));
  }
  out->Close();
  if (int rc = source->Close(); rc < 0) dos::FileError(dos::Op::kClose, source->Name(), -rc);
}

void Book::Show(dos::Console& screen) const {
  ShowTitle(screen);
  screen.GotoXY(1, 14);
  for (const Item& item : items_) {
    screen.WriteTyped(dos::AsBytes(item.from));
    screen.Write(Cp866(u8" -> "));
    screen.WriteTyped(dos::AsBytes(Join(params_.folder, item.to)));
    if (item.kind == FileKind::kText) {
      screen.Write(Cp866(u8", строк: "));
      screen.WriteNumber(item.lines);
    }
    screen.NewLine();
  }
  if (support_.empty()) {
    screen.Write(Cp866(u8"Файлы поддержки TeX не найдены"));
  } else {
    screen.Write(Cp866(u8"Файлы поддержки TeX: "));
    screen.WriteNumber(static_cast<long long>(support_.size()));
  }
  screen.NewLine();
  if (refused_.empty()) return;
  screen.Write(Cp866(u8"Не прочитаны:"));
  screen.NewLine();
  for (const Refusal& r : refused_) {
    screen.Write(Cp866(u8"  "));
    screen.WriteTyped(dos::AsBytes(r.command));
    screen.Write(Cp866(u8"{"));
    screen.WriteTyped(dos::AsBytes(r.name));
    screen.Write(Cp866(u8"}: "));
    screen.Write(r.reason);
    screen.NewLine();
  }
}

int Book::Run(dos::Console& screen) {
  Prepare();
  // Each conversion may add files to the list: by index, as it grows.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].kind == FileKind::kText) {
      Convert(i);
    } else {
      Copy(items_[i], Join(source_root_, items_[i].from));
    }
  }
  for (const Item& item : support_) Copy(item, item.from);
  if (params_.reader) Read();
  Show(screen);
  return 0;
}

// The file that the book's reader makes of the book, beside the master.
void Book::Read() {
  const Item& master = items_[0];
  std::optional<std::string> bytes = params_.reader->Read(Join(book_root_, master.to), book_root_);
  if (!bytes) return;
  const std::string to = master.to.substr(0, master.to.size() - ExtensionOf(master.to).size()) +
                         std::string(params_.reader->Extension());
  if (taken_.count(to)) Refuse(Join(book_root_, to), "a file of the book has that name");
  Item item{{}, master.from, to, FileKind::kFigure};
  auto source = files_.OpenRead(Join(source_root_, master.from));
  auto destination = CreateInBook(item, *source);
  auto out = std::make_unique<dos::TextWriter>(*destination);
  out->Write(dos::AsBytes(*bytes));
  out->Close();
  items_.push_back(item);
}

}  // namespace

std::string FindSupportFolder(dos::BookFiles& files) {
  const std::string program = files.ProgramFile();
  if (!program.empty()) {
    // The installed tree beside bin/, then the Windows zip's folder beside the program.
    const std::string beside = Parent(program);
    for (const std::string& folder :
         {Parent(beside) + "/share/texmf/tex/latex/cyr", beside + "/tex"})
      if (files.KindOf(folder) == dos::BookFiles::Kind::kFolder) return folder;
  }
#ifdef CYR_SOURCE_TEX
  if (files.KindOf(CYR_SOURCE_TEX) == dos::BookFiles::Kind::kFolder) return CYR_SOURCE_TEX;
#endif
  return {};
}

int RunBook(dos::Console& screen, dos::BookFiles& files, const BookParams& params) {
  Book book(files, params);
  return book.Run(screen);
}

}  // namespace cyrout
