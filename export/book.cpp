// The book driver: one Exporter run for each text file of the book, and copies of its
// figures, databases and support files. Each reference goes three steps: found on disk
// inside the master's folder (Find), named in DIR (NameInBook), and added to what the book
// writes (Add); DIR is written through its OutFolder alone.
#include "book.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "book_names.h"
#include "cp866.h"
#include "file_refs.h"
#include "runtime.h"
#include "text_file.h"

namespace cyrout {
namespace {

using dos::BookFiles;
using dos::Byte;
using dos::Cp866;
using dos::OutFolder;

// The list of what a book wrote into its folder, so that a later book may write it again
// and nothing else. Its first line says whose it is, then a line a file, relative to DIR.
constexpr std::string_view kManifest = ".cyrout-book";
constexpr std::string_view kManifestHead = "# files written here by cyrout --book";

// The forms of a picture that pdflatex reads, in the order in which graphicx tries them.
constexpr std::string_view kFigureForms[] = {".pdf",   ".png",   ".jpg", ".mps", ".jpeg",
                                             ".jbig2", ".jb2",   ".PDF", ".PNG", ".JPG",
                                             ".JPEG",  ".JBIG2", ".JB2"};

// The support files of tex/: TeX's own kinds, as the install takes them.
constexpr std::string_view kSupportKinds[] = {".sty", ".cls", ".tex"};

// Why a reference was not followed, as the screen says it: one row a reason, in the order
// of Why.
enum class Why : Byte { kFromRoot, kLeaves, kLinkLeaves, kInBook, kMissing, kNoFigure, kNul };
constexpr auto kFromRootWords = Cp866(u8"путь от корня");
constexpr auto kLeavesWords = Cp866(u8"выходит из папки");
constexpr auto kLinkLeavesWords = Cp866(u8"ссылка ведет из папки");
constexpr auto kInBookWords = Cp866(u8"в папке книги");
constexpr auto kMissingWords = Cp866(u8"нет такого файла");
constexpr auto kNoFigureWords = Cp866(u8"нет рисунка, что читает pdflatex");
constexpr auto kNulWords = Cp866(u8"в имени байт NUL");
constexpr dos::Bytes kWhyWords[] = {kFromRootWords, kLeavesWords,   kLinkLeavesWords, kInBookWords,
                                    kMissingWords,  kNoFigureWords, kNulWords};
static_assert(std::size(kWhyWords) == static_cast<std::size_t>(Why::kNul) + 1);

// The references a book did not follow, each listed once with the number of times it
// stood in the files. The list holds at most kListed of them, and a name at most
// kNameKept bytes: what a book refuses does not make it grow.
class Refusals {
 public:
  static constexpr std::size_t kListed = 100, kNameKept = 200;

  void Add(std::string_view command, std::string_view name, Why why) {
    ++total_;
    // Cut before a character, not inside one.
    std::size_t kept = std::min(name.size(), kNameKept);
    for (int back = 0; back < 3 && kept < name.size() && (name[kept] & 0xC0) == 0x80; ++back)
      --kept;
    const std::string_view shown = name.substr(0, kept);
    std::string key = std::string(command) + '{' + std::string(shown);
    key += static_cast<char>(why);
    if (auto it = index_.find(key); it != index_.end()) {
      ++listed_[it->second].count;
      return;
    }
    if (listed_.size() == kListed) {
      ++unlisted_;
      return;
    }
    index_.emplace(std::move(key), listed_.size());
    listed_.push_back({std::string(command), std::string(shown), kept < name.size(), why, 1});
  }
  bool Any() const { return total_ > 0; }
  void Show(dos::Console& screen) const;

 private:
  struct Listed {
    std::string command, name;
    bool cut;
    Why why;
    long long count;
  };
  std::vector<Listed> listed_;
  std::map<std::string, std::size_t> index_;
  long long total_ = 0, unlisted_ = 0;
};

void Refusals::Show(dos::Console& screen) const {
  if (listed_.empty()) return;
  screen.Write(Cp866(u8"Не прочитаны:"));
  screen.NewLine();
  for (const Listed& r : listed_) {
    screen.Write(Cp866(u8"  "));
    screen.WriteTyped(dos::AsBytes(r.command));
    screen.Write(Cp866(u8"{"));
    screen.WriteUtf8(dos::AsBytes(ShownName(r.name) + (r.cut ? "..." : "")));
    screen.Write(Cp866(u8"}: "));
    screen.Write(kWhyWords[static_cast<std::size_t>(r.why)]);
    if (r.count > 1) {
      screen.Write(Cp866(u8", ссылок: "));
      screen.WriteNumber(r.count);
    }
    screen.NewLine();
  }
  if (unlisted_) {
    screen.Write(Cp866(u8"  и других ссылок: "));
    screen.WriteNumber(unlisted_);
    screen.NewLine();
  }
}

struct Item {
  dos::FileId id;    // a file is one item whatever names reach it
  std::string from;  // where it is: in the master's folder as on disk, or the support file's path
  std::string to;    // in DIR
  FileKind kind;
  long long lines = 0;  // of a converted file
};

// A reference found on disk: the name as the disk spells it without the forms, what the
// reference keeps after it, and each form found with its file's real path and identity.
struct Found {
  std::string base;
  std::string kept_extension;
  std::vector<std::string_view> forms;
  std::vector<std::string> reals;
  std::vector<dos::FileId> ids;
};

// What a reference looks for: the base name, the forms tried after it in order (a figure
// takes every form found, a text its first), and what the reference keeps after the base.
struct Sought {
  std::string base, kept_extension;
  std::vector<std::string_view> forms;
  bool all_forms = false;
};

Sought SoughtFor(const FileRef& ref, const std::string& name) {
  switch (ref.kind) {
    case FileKind::kText:
      // TeX tries the name with its default extension first, then as it stands.
      if (name.ends_with(ref.extension)) return {name, {}, {""}};
      return {name, {}, {ref.extension, ""}};
    case FileKind::kBibliography:
      return {name, {}, {ref.extension}};  // BibTeX adds it to every name
    case FileKind::kFigure:
      break;
  }
  const std::string_view ext = ExtensionOf(name);
  for (std::string_view form : kFigureForms)
    if (!ext.empty() && ext == form) return {name, {}, {""}};
  // SW's own pictures (.wmf, .bmp) or none named: every form that pdflatex reads.
  return {name.substr(0, name.size() - ext.size()),
          std::string(ext),
          {std::begin(kFigureForms), std::end(kFigureForms)},
          true};
}

class Book final : public FileNames {
 public:
  Book(BookFiles& files, const BookParams& params) : files_(files), params_(params) {}
  ~Book() { dos::SetStopNote({}); }

  int Run(dos::Console& screen);
  dos::Bytes Name(const FileRef& ref, dos::Bytes name, bool utf8) override;

 private:
  void Prepare();
  void ReadManifest();
  void AddSupport();
  // A reference, name as the input spells it: the name that the book writes in its place,
  // or none where it stays as written.
  std::optional<std::string> Follow(const FileRef& ref, std::string_view name, bool utf8);
  std::optional<Found> Find(const FileRef& ref, std::string_view name, bool utf8);
  enum class Look { kNone, kFound, kRefused };
  Look FindSpelt(const FileRef& ref, Found& found, std::span<const std::string_view> forms,
                 bool all_forms);
  std::string NameInBook(const FileRef& ref, const Found& found);
  void Add(const FileRef& ref, const Found& found, const std::string& to_base);

  void Convert(std::size_t item);
  void Copy(const Item& item, const std::string& from);
  void Read();
  std::unique_ptr<OutFolder::Writer> CreateInBook(const Item& item);
  bool WroteIt(const std::string& name) const;
  void Record(const std::string& to);
  void Show(dos::Console& screen) const;
  [[noreturn]] void Refuse(std::string_view path, std::string_view reason,
                           dos::Op op = dos::Op::kCreate) const {
    dos::FileError(op, path, 5, reason);
  }

  BookFiles& files_;
  const BookParams& params_;
  std::unique_ptr<OutFolder> folder_;
  std::string source_root_;
  std::vector<Item> items_;    // in the order met, the master first
  std::vector<Item> support_;  // the support files
  // Each file's item, by the file's identity: where names have no case, one file is reached
  // under every spelling of its name, and a hard link is the file it links.
  std::map<dos::FileId, std::size_t> item_of_;
  BookNames names_;
  std::set<std::string> manifest_;
  std::set<std::string> support_names_;
  Refusals refused_;
  std::string name_;     // what Name gave last
  std::string read_to_;  // the name of the reader's file in DIR
  bool written_manifest_ = false;
  long long written_ = 0;  // files of the book written into DIR
};

void Book::Prepare() {
  const std::string_view master = params_.master.input;
  switch (files_.KindOf(master)) {
    case BookFiles::Kind::kFile:
      break;
    case BookFiles::Kind::kNone:
      files_.OpenRead(master);  // stops with the system's reason, as any run's open
      [[fallthrough]];
    default:
      Refuse(master, "a book's master is a file", dos::Op::kOpen);
  }
  // TeX looks for the master's references in the folder that the master is named in,
  // where a link to the master leads elsewhere.
  const std::size_t cut = master.find_last_of(dos::kDirectorySeparators);
  const std::string named_in =
      cut == master.npos
          ? "."
          : std::string(master.substr(0, cut == 0 || master[cut] == ':' ? cut + 1 : cut));
  source_root_ = files_.RealPath(named_in);
  const std::string master_name(cut == master.npos ? master : master.substr(cut + 1));
  const std::string master_real = files_.RealPath(master);
  const std::optional<dos::FileId> master_id = files_.IdOf(master);
  if (!master_id) {
    files_.OpenRead(master);  // gone meanwhile: the system's reason
    Refuse(master, "a book's master is a file", dos::Op::kOpen);
  }

  folder_ = files_.OpenFolder(params_.folder);
  if (folder_->Is(source_root_)) Refuse(params_.folder, "it is the master's own folder");
  if (folder_->IsOrHolds(source_root_)) Refuse(params_.folder, "it holds the master's folder");
  ReadManifest();
  names_.Reserve(kManifest, "");
  AddSupport();
  const std::string reals[] = {master_real};
  const std::string_view forms[] = {""};
  const std::string to = names_.Claim(master_name, forms, "paper", reals);
  items_.push_back({*master_id, master_name, to, FileKind::kText});
  item_of_[*master_id] = 0;
  // The reader's file is named after the master, before any other file of the book takes
  // that name.
  if (params_.reader) {
    const std::string_view ext = params_.reader->Extension();
    const std::string_view forms[] = {ext};
    const std::string none[] = {std::string()};
    read_to_ =
        names_.Claim(to.substr(0, to.size() - ExtensionOf(to).size()), forms, "paper", none) +
        std::string(ext);
  }
}

// The manifest is taken only where it is cyrout's: a file, not a link, that begins with
// its head line. Anything else stops the run before DIR is touched.
void Book::ReadManifest() {
  const std::string shown = folder_->Shown(kManifest);
  constexpr std::string_view kWhose = "cyrout keeps its list of a book's files under that name";
  switch (folder_->KindOf(kManifest)) {
    case OutFolder::Kind::kNone:
      return;
    case OutFolder::Kind::kFile:
      break;
    case OutFolder::Kind::kLink:
      Refuse(shown, std::string("it is a link, and ").append(kWhose), dos::Op::kOpen);
    default:
      Refuse(shown, std::string("it is no file, and ").append(kWhose), dos::Op::kOpen);
  }
  auto file = folder_->OpenRead(kManifest);
  auto in = std::make_unique<dos::TextReader>(*file);
  for (bool head = true; !in->AtEnd(); head = false) {
    std::span<Byte> line = in->ReadLine(4096);
    const std::string_view name = dos::AsChars(dos::Bytes(line.data(), line.size()));
    if (head && name != kManifestHead)
      Refuse(shown, "cyrout did not write it: its first line is not cyrout's", dos::Op::kOpen);
    if (!head && !name.empty() && name[0] != '#') manifest_.emplace(name);
  }
  in->Close();
}

// Every style, class and TeX file of the support folder: which of them TeX loads depends
// on the shells and options that the papers name, and each is small.
void Book::AddSupport() {
  if (params_.support.empty()) return;
  for (const std::string& name : files_.List(params_.support)) {
    bool kind = false;
    for (std::string_view k : kSupportKinds)
      kind = kind || (name.size() > k.size() && name.ends_with(k));
    const std::string path = Join(params_.support, name);
    if (!kind || files_.KindOf(path) != BookFiles::Kind::kFile) continue;
    support_.push_back({{}, path, name, FileKind::kText});
    support_names_.insert(name);
    names_.Reserve(name, path);
  }
}

dos::Bytes Book::Name(const FileRef& ref, dos::Bytes name, bool utf8) {
  const std::string_view written = dos::AsChars(name);
  if (ref.kind != FileKind::kBibliography) {
    std::optional<std::string> to = Follow(ref, written, utf8);
    if (!to) return name;
    name_ = std::move(*to);
    return dos::AsBytes(name_);
  }
  // A list of databases, each followed: the list is written anew where one of them is.
  std::string list;
  bool changed = false;
  for (std::size_t start = 0;;) {
    const std::size_t comma = written.find(',', start);
    const std::string_view one =
        written.substr(start, comma == written.npos ? comma : comma - start);
    std::optional<std::string> to = Follow(ref, one, utf8);
    changed = changed || to;
    if (start) list += ',';
    list += to ? *to : std::string(one);
    if (comma == written.npos) break;
    start = comma + 1;
  }
  if (!changed) return name;
  name_ = std::move(list);
  return dos::AsBytes(name_);
}

std::optional<std::string> Book::Follow(const FileRef& ref, std::string_view name, bool utf8) {
  const std::optional<Found> found = Find(ref, name, utf8);
  if (!found) return std::nullopt;
  // A file met before keeps its name in DIR.
  if (auto it = item_of_.find(found->ids[0]); it != item_of_.end()) {
    const std::string& to = items_[it->second].to;
    return to.substr(0, to.size() - found->forms[0].size()) + found->kept_extension;
  }
  const std::string to_base = NameInBook(ref, *found);
  Add(ref, *found, to_base);
  return to_base + found->kept_extension;
}

// The reference's files on disk, looked up as TeX looks them up, under each spelling of the
// name; none where the reference stays as written, with the reason listed where it is
// refused.
std::optional<Found> Book::Find(const FileRef& ref, std::string_view written, bool utf8) {
  std::string_view name_view = written;
  while (!name_view.empty() && (name_view.front() == ' ' || name_view.front() == '\t'))
    name_view.remove_prefix(1);
  while (!name_view.empty() && (name_view.back() == ' ' || name_view.back() == '\t'))
    name_view.remove_suffix(1);
  // A name made by a macro (\jobname) is TeX's business.
  if (name_view.empty() || name_view.front() == '\\') return std::nullopt;
  const auto refuse = [&](std::string_view name, Why why) {
    refused_.Add(ref.command, name, why);
    return std::nullopt;
  };
  // The look-up would stop at the NUL and find another file than the one named.
  if (name_view.find('\0') != name_view.npos) return refuse(name_view, Why::kNul);
  switch (LeavesFolder(name_view)) {
    case Leaves::kFromRoot:
      return refuse(name_view, Why::kFromRoot);
    case Leaves::kThroughParent:
      return refuse(name_view, Why::kLeaves);
    case Leaves::kNo:
      break;
  }
  const std::string name = Tidy(name_view);
  if (name.empty()) return std::nullopt;

  // A name that the support files answer is theirs: SW's macro file, the shells.
  if (ref.kind == FileKind::kText)
    for (std::string_view form : {"", ".tex", ".sty", ".cls"})
      if (support_names_.count(name + std::string(form))) return std::nullopt;
  const Sought sought = SoughtFor(ref, name);
  for (const std::string& spelt : Spellings(sought.base, utf8)) {
    Found found{spelt, sought.kept_extension, {}, {}, {}};
    switch (FindSpelt(ref, found, sought.forms, sought.all_forms)) {
      case Look::kFound:
        return found;
      case Look::kRefused:
        return std::nullopt;
      case Look::kNone:
        break;
    }
  }
  return refuse(name, ref.kind == FileKind::kFigure ? Why::kNoFigure : Why::kMissing);
}

// The forms of found.base that are files, into found; refused where the first file found
// lies outside the master's folder (a link's target) or inside DIR.
Book::Look Book::FindSpelt(const FileRef& ref, Found& found,
                           std::span<const std::string_view> forms, bool all_forms) {
  for (std::string_view form : forms) {
    // A form that differs from one found only in case is the same file where names have no
    // case, and the one that pdflatex would not reach where they do.
    bool again = false;
    for (std::string_view f : found.forms) again = again || SameLetters(f, form);
    const std::string path = Join(source_root_, found.base + std::string(form));
    if (again || files_.KindOf(path) != BookFiles::Kind::kFile) continue;
    const std::string real = files_.RealPath(path);
    const std::optional<dos::FileId> id = files_.IdOf(path);
    if (real.empty() || !id) continue;  // gone since the look
    if (!item_of_.count(*id)) {
      std::optional<Why> why;
      if (!Inside(real, source_root_)) {
        why = Why::kLinkLeaves;
      } else if (folder_->IsOrHolds(Parent(real))) {
        why = Why::kInBook;
      }
      if (why) {
        refused_.Add(ref.command, found.base + std::string(form), *why);
        return Look::kRefused;
      }
    }
    found.forms.push_back(form);
    found.reals.push_back(real);
    found.ids.push_back(*id);
    if (!all_forms) break;
  }
  return found.forms.empty() ? Look::kNone : Look::kFound;
}

std::string Book::NameInBook(const FileRef& ref, const Found& found) {
  const std::string_view stand_in = ref.kind == FileKind::kText     ? "chapter"
                                    : ref.kind == FileKind::kFigure ? "figure"
                                                                    : "references";
  return names_.Claim(found.base, found.forms, stand_in, found.reals);
}

void Book::Add(const FileRef& ref, const Found& found, const std::string& to_base) {
  for (std::size_t i = 0; i < found.forms.size(); ++i) {
    if (!item_of_.emplace(found.ids[i], items_.size()).second) continue;
    const std::string form(found.forms[i]);
    items_.push_back({found.ids[i], found.base + form, to_base + form, ref.kind});
  }
}

// Before a file is written into DIR: the name free, or one that a book wrote, and then
// entered in the manifest.
std::unique_ptr<OutFolder::Writer> Book::CreateInBook(const Item& item) {
  const std::string shown = folder_->Shown(item.to);
  switch (folder_->KindOf(item.to)) {
    case OutFolder::Kind::kNone:
      break;
    case OutFolder::Kind::kFile:
      if (!WroteIt(item.to))
        Refuse(shown, "cyrout did not write it, and a book writes over its own files only");
      break;
    case OutFolder::Kind::kLink:
      Refuse(shown, "a link inside the book's folder is never followed");
    default:
      Refuse(shown, "it is no file that a book wrote");
  }
  Record(item.to);
  return folder_->Create(item.to);
}

// Whether the file at name in DIR is one that a book wrote: the manifest lists it, under
// this spelling or under one that DIR's file system takes for the same file (where names
// have no case, a rerun after a reference changed the case of its name).
bool Book::WroteIt(const std::string& name) const {
  if (manifest_.count(name)) return true;
  const std::optional<dos::FileId> id = folder_->IdOf(name);
  if (!id) return false;
  for (const std::string& listed : manifest_)
    if (SameLetters(listed, name) && folder_->IdOf(listed) == id) return true;
  return false;
}

// The manifest is written whole before each new name, so that a book stopped on its way
// still knows every file that it may have begun.
void Book::Record(const std::string& to) {
  if (!manifest_.insert(to).second && written_manifest_) return;
  written_manifest_ = true;
  auto file = folder_->Create(kManifest);
  auto out = std::make_unique<dos::TextWriter>(*file);
  out->WriteLine(dos::AsBytes(kManifestHead));
  for (const std::string& name : manifest_) out->WriteLine(dos::AsBytes(name));
  out->Close();
}

void Book::Convert(std::size_t index) {
  const std::string from = Join(source_root_, items_[index].from);
  auto source = files_.OpenRead(from);
  auto destination = CreateInBook(items_[index]);
  auto in = std::make_unique<dos::TextReader>(*source);
  auto out = std::make_unique<dos::TextWriter>(*destination);
  dos::NullScreen quiet;
  auto exporter = std::make_unique<Exporter>(quiet, *in, *out);
  // The master as asked; every other file whole, with no preamble of its own replaced (the
  // master's is the book's), and SW's markup kept or corrected as in the master, since it
  // typesets under the master's preamble.
  Params params = params_.master;
  const std::string shown_to = folder_->Shown(items_[index].to);
  params.input = from;
  if (index != 0) params.style = "?";
  params.output = shown_to;
  params.names = this;
  exporter->Run(params);
  in->Close();
  out->Close();
  items_[index].lines = exporter->LinesRead();
}

void Book::Copy(const Item& item, const std::string& from) {
  auto source = files_.OpenRead(from);
  auto destination = CreateInBook(item);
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
    screen.WriteUtf8(dos::AsBytes(ShownName(item.from)));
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
  refused_.Show(screen);
}

int Book::Run(dos::Console& screen) {
  Prepare();
  // Each file written says, at a stop, what the folder holds so far.
  const auto done = [&](const Item& item) {
    ++written_;
    dos::SetStopNote(
        "the book in '" + folder_->Path() + "' is unfinished: " + std::to_string(written_) +
        " of its files are written, the last '" + folder_->Shown(item.to) + "', all listed in '" +
        folder_->Shown(kManifest) + "'; the same command again writes the book whole");
  };
  // Each conversion may add files to the list: by index, as it grows.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].kind == FileKind::kText) {
      Convert(i);
    } else {
      Copy(items_[i], Join(source_root_, items_[i].from));
    }
    done(items_[i]);
  }
  for (const Item& item : support_) {
    Copy(item, item.from);
    done(item);
  }
  dos::SetStopNote({});
  // The book is whole before it is read: a reader that fails leaves it as written.
  if (params_.reader) Read();
  Show(screen);
  return refused_.Any() ? kBookLeftOut : 0;
}

// The file that the book's reader makes of the book, beside the master, under the name
// that Prepare claimed for it.
void Book::Read() {
  const Item& master = items_[0];
  std::optional<std::string> bytes =
      params_.reader->Read(Join(folder_->Path(), master.to), folder_->Path());
  if (!bytes) return;
  Item item{{}, master.from, read_to_, FileKind::kFigure};
  auto destination = CreateInBook(item);
  auto out = std::make_unique<dos::TextWriter>(*destination);
  out->Write(dos::AsBytes(*bytes));
  out->Close();
  items_.push_back(std::move(item));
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
