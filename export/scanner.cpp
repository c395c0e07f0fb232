// The scan's loop: at each position of the input line the first rule that matches appends
// its replacement to the converted line and moves the position past what it consumed.
#include "scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "scan_tables.h"

namespace cyrout {
namespace {

using dos::Byte;
using namespace scan;

// The four characters at pos as one number, as KeyOf lays out a name.
std::uint32_t ProbeAt(const InputLine& line, std::size_t pos) {
  std::uint32_t probe = 0;
  if (pos + 3 <= line.Length()) {  // all four within the line, the common case
    const Byte* p = line.Data() + pos - 1;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&probe, p, 4);
      return probe;
    }
    for (std::size_t i = 0; i < 4; ++i) probe |= std::uint32_t{p[i]} << (8 * i);
    return probe;
  }
  for (std::size_t i = 0; i < 4; ++i) probe |= std::uint32_t{line.At(pos + i)} << (8 * i);
  return probe;
}

// The output forms, which the scan takes as a type: what a CP866 letter and what the
// punctuation of a raw byte become; in UTF-8 a letter is two bytes.
struct Cp866Form {
  static void Letter(Line& out, Byte cp866) { out.Append(cp866); }
  static dos::Bytes Punctuation(Byte raw) { return dos::AsBytes(kForm[raw]); }
};
struct Utf8Form {
  static void Letter(Line& out, Byte cp866) { out.Append(kUtf8OfCp866[cp866].View()); }
  // The character itself: the UTF-8 engines and their fonts have every one.
  static dos::Bytes Punctuation(Byte raw) { return kUtf8OfCp1251[raw].View(); }
};

}  // namespace

ScanEnd Scanner::Scan(InputLine& line, std::size_t from, Line& out) {
  in_ = &line, out_ = &out, pos_ = from, end_ = ScanEnd::kLine, classified_end_ = 1;
  groups_.Reset();
  ScanRest();
  return end_;
}

ScanEnd Scanner::ContinueArgument(InputLine& line, Line& out) {
  in_ = &line, out_ = &out, pos_ = 1, end_ = ScanEnd::kLine, classified_end_ = 1;
  groups_.Reset();
  const std::size_t close = line.Find('}');
  const std::size_t last = close ? close : line.Length();
  AppendVerbatim(1, last);
  pos_ = last + 1;
  if (!close) return ScanEnd::kInArgument;
  if (pos_ > line.Length()) return ScanEnd::kAfterArgument;
  ScanRest();
  return end_;
}

// The form and the reading are settled for the run: each pair has a scan of its own, and
// SW's codes into CP866, the commonest, the classified walk (Configure picks it). The walk
// a byte at a time is the plain reading of the CP866 form that the fuzzers hold it to.
void Scanner::ScanRest() {
  if (classified_) {
    ScanClassified();
  } else if (settings_.form == Form::kUtf8) {
    settings_.utf8_input ? ScanAs<Utf8Form, true>() : ScanAs<Utf8Form, false>();
  } else {
    settings_.utf8_input ? ScanAs<Cp866Form, true>() : ScanAs<Cp866Form, false>();
  }
}

template <class F, bool kForeign>
void Scanner::ScanAs() {
  while (pos_ <= in_->Length()) {
    const Byte c = in_->Data()[pos_ - 1];
    switch (kLead[c]) {
      case kPlain:
        CopyPlainRunBytes<F, kForeign>();
        break;
      case kLigature:
        if (in_->At(pos_ + 1) == kLigatureMark) {
          F::Letter(*out_, kLigatureLetter[c]);
          pos_ += 2;
        } else {
          out_->Append(c);
          pos_ += 1;
        }
        break;
      case kEscape:
        if (ScanNameAs<F>()) return;
        break;
      case kPunctuationLead:
        out_->Append(F::Punctuation(c));
        pos_ += 1;
        break;
    }
  }
}

void Scanner::AppendLetter(Line& out, Byte cp866) const {
  if (settings_.form == Form::kUtf8) {
    Utf8Form::Letter(out, cp866);
  } else {
    Cp866Form::Letter(out, cp866);
  }
}

void Scanner::AppendVerbatim(std::size_t pos, std::size_t n, Shown shown) {
  const dos::Bytes bytes = in_->Piece(pos, n);
  const bool as_characters =
      settings_.form == Form::kUtf8 || (settings_.utf8_input && shown == Shown::kAsCp1251);
  if (!as_characters && !settings_.utf8_input) {
    out_->Append(bytes);
    return;
  }
  const auto& shown_as = shown == Shown::kAsCp1251 ? kUtf8OfCp1251 : kUtf8OfCp866;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (settings_.utf8_input && bytes[i] == kForeignMark) {
      if (shown == Shown::kAsCp1251) {
        Byte utf8[4];
        out_->Append(dos::Bytes(utf8, dos::EncodeUtf8(ForeignAt(pos + i), utf8)));
      } else {
        AppendForeign(pos + i);
      }
    } else if (as_characters) {
      out_->Append(shown_as[bytes[i]].View());
    } else {
      out_->Append(bytes[i]);
    }
  }
}

// A run of plain bytes a byte at a time: in UTF-8 each letter is two bytes and the ASCII
// between them one; in a UTF-8 input a mark stands for a character kept aside.
template <class F, bool kForeign>
void Scanner::CopyPlainRunBytes() {
  const std::size_t len = in_->Length();
  const Byte* p = in_->Data();
  // Where *out_ has room for the rest of the line at its longest, and a byte to spare,
  // each letter goes in place as four bytes, of which its own count.
  if constexpr (!kForeign && std::is_same_v<F, Utf8Form>) {
    if (out_->Room() > (len + 1 - pos_) * kLongestUtf8) {
      Byte* const start = out_->End();
      Byte* out = start;
      for (; pos_ <= len; ++pos_) {
        const Byte c = p[pos_ - 1];
        if (kLead[c] != kPlain) break;
        const Utf8Text& t = kUtf8OfCp866[kByteTable[c]];
        std::memcpy(out, t.bytes, 4);
        out += t.size;
      }
      out_->Grow(static_cast<std::size_t>(out - start));
      return;
    }
  }
  for (; pos_ <= len; ++pos_) {
    const Byte c = p[pos_ - 1];
    if (kLead[c] != kPlain) return;
    if (kForeign && c == kForeignMark) {
      AppendForeign(pos_);
    } else {
      F::Letter(*out_, kByteTable[c]);
    }
  }
}

// The classification of the line, a block at a time from the block that holds position
// from to the line's end: each byte recoded through the byte table, and the lead bytes as
// bits. It goes ahead of the walk below, which then finds each lead in a word of bits and
// copies the plain run before it from the recoded bytes: the walk's steps wait on no vector
// work, and the vector work on no step. (The bytes after the line's end are there, and
// never used.)
void Scanner::Classify(std::size_t from) {
  ClassifyBlocks(from, in_->Length());
  classified_end_ = in_->Length() + 1;
}

// The blocks that hold the positions from to to, each as a whole.
void Scanner::ClassifyBlocks(std::size_t from, std::size_t to) {
  using dos::ByteBlock;
  static_assert(ByteBlock::kSize <= InputLine::kSlack, "a block from any position of the line");
  static_assert(ByteBlock::kSize <= kCopyChunk, "the recoded store holds a block begun anywhere");
  static_assert(64 % ByteBlock::kSize == 0);
  const Byte* const p = in_->Data();
  for (std::size_t i = (from - 1) & ~(ByteBlock::kSize - 1); i < to; i += ByteBlock::kSize) {
    const ByteBlock block = ByteBlock::Load(p + i);
    RecodedBlock(block).Store(recoded_.data() + i);
    std::uint64_t& word = lead_bits_[i / 64];
    const unsigned shift = i % 64;
    word = (word & ~(std::uint64_t{0xFFFF} << shift)) | std::uint64_t{LeadBits(block)} << shift;
  }
}

// The first lead at or after position pos of the classified line, or stop where there is
// none before it: the bits at and after stop are of bytes past the line's end, or not
// classified as they now are.
std::size_t Scanner::NextLead(std::size_t pos, std::size_t stop) const {
  std::size_t i = pos - 1;
  if (const std::uint64_t word = lead_bits_[i / 64] >> (i % 64))
    return std::min<std::size_t>(pos + std::countr_zero(word), stop);
  for (i = (i / 64 + 1) * 64; i + 1 < stop; i += 64)
    if (const std::uint64_t word = lead_bits_[i / 64])
      return std::min<std::size_t>(i + 1 + std::countr_zero(word), stop);
  return stop;
}

// The scan of a CP866 line of SW's codes: plain runs, which only the byte table changes,
// copied from the classified line, and each lead dealt with where the walk finds it: a
// plain byte of the lead range (Ё ё, the substitute codes), punctuation, a ligature's first
// character, and at a backslash the two commonest cases at once, an accent pair and a
// control word that no rule takes (its letters are plain); any other backslash has the
// closer look of ScanNameAs. The positions are kept in locals: a store through the line's
// bytes would otherwise make the compiler read them again from memory.
void Scanner::ScanClassified() {
  const Byte* const p = in_->Data();
  std::size_t len = in_->Length();
  Line& out = *out_;
  std::size_t pos = pos_;
  while (pos <= len) {
    Byte c = p[pos - 1];
    if (kLead[c] == kPlain) {
      // Between SW's forms most runs are a byte or two: the first byte goes by the table,
      // and the rest of a longer run is copied from the classified line.
      out.Append(kByteTable[c]);
      if (++pos > len) break;
      if (kLead[p[pos - 1]] == kPlain) {
        if (pos >= classified_end_) Classify(pos);
        const std::size_t stop = std::min(len + 1, classified_end_);
        const std::size_t run = NextLead(pos, stop) - pos;
        const Byte* from = recoded_.data() + pos - 1;
        if (out.Room() >= run + kCopyChunk) {
          // Whole chunks, the last one past the run: the store has room for it.
          Byte* to = out.End();
          for (std::size_t done = 0; done < run; done += kCopyChunk)
            std::memcpy(to + done, from + done, kCopyChunk);
          out.Grow(run);
        } else {
          out.Append(dos::Bytes(from, run));
        }
        pos += run;
        if (pos == stop) continue;  // the line's end, or the end of what is classified
      }
      c = p[pos - 1];
    }
    switch (kLead[c]) {
      case kPlain:
        out.Append(kByteTable[c]);
        pos += 1;
        continue;
      case kPunctuationLead:
        out.Append(dos::AsBytes(kForm[c]));
        pos += 1;
        continue;
      case kLigature:
        if (pos < len && p[pos] == kLigatureMark) {
          out.Append(kLigatureLetter[c]);
          pos += 2;
        } else {
          out.Append(c);
          pos += 1;
        }
        continue;
      case kEscape:
        break;
    }
    const Byte decision =
        DecisionAt(pos < len ? p[pos] : Byte{0}, pos + 1 < len ? p[pos + 1] : Byte{0});
    if (decision >= kFirstLetter) {
      out.Append(decision);
      pos += 3;
    } else if (decision == 0) {
      out.Append(kBackslash);
      pos += 1;
    } else {
      // The markup may move the line's bytes (a button's brace goes) or end its scan.
      pos_ = pos;
      if (ScanNameAs<Cp866Form>()) return;
      pos = pos_;
      len = in_->Length();
    }
  }
  pos_ = pos;
}

// At a backslash: SW's markup. Gives true when some markup was there and has been dealt
// with. (The scan calls it only where the character after the backslash may begin some.)
bool Scanner::ScanMarkup() {
  const Byte next = in_->At(pos_ + 1);
  for (const MarkupRule& m : kMarkup) {
    if (next != static_cast<Byte>(m.text[1]) || (m.unless_kept && settings_.keep_options) ||
        !in_->HasAt(pos_, m.text))
      continue;
    switch (m.action) {
      case Markup::kWrapper:
        CopyArgument();
        break;
      case Markup::kButton:
        SkipButton();
        break;
      case Markup::kDrop:
        pos_ += m.text.size();
        break;
    }
    return true;
  }
  return false;
}

// A reference to a file: what stands before its name is scanned as text, within the line
// narrowed to end there (a \FRAME's caption is Russian text, and a button in it may still
// lose a brace), then the name goes out as it stands, or as the run's names give it.
bool Scanner::ScanFileName(std::uint32_t probe) {
  // The three characters after the backslash first, from the probe: the control words that
  // share two with a reference ("\int", "\infty") go at this one look.
  constexpr std::uint32_t kThree = 0xFFFFFF;
  static constexpr auto kKeys = [] {
    std::array<std::uint32_t, std::size(kFileRefs)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i)
      keys[i] = KeyOf(kFileRefs[i].command.substr(1, 3)).text;
    return keys;
  }();
  bool may = false;
  for (std::uint32_t key : kKeys) may = may || (probe & kThree) == key;
  if (!may) return false;
  const FileRefAt ref = FindFileRef(in_->View(), pos_ - 1, &groups_);
  if (!ref.ref) return false;
  if (BraceBareName(ref)) return true;
  const std::size_t full = in_->Length();
  out_->Append(dos::AsBytes(ref.ref->command));
  pos_ += ref.ref->command.size();
  in_->Narrow(ref.name_begin);
  const bool before_name = before_name_;
  before_name_ = true;
  ScanRest();
  before_name_ = before_name;
  in_->Widen(full);  // a button before the name moved bytes, but none after it
  const std::size_t at = ref.name_begin + 1, size = ref.name_end - ref.name_begin;
  AppendName(*ref.ref, at, size);
  pos_ = ref.name_end + 1;
  return true;
}

// The name as it stands is a verbatim copy, the file's name in the output's form; a name
// that the run gives anew (a book's) is spelt as the input spells names.
void Scanner::AppendName(const FileRef& ref, std::size_t at, std::size_t size) {
  if (settings_.names) {
    const dos::Bytes spelled = SpelledName(at, size);
    const dos::Bytes given = settings_.names->Name(ref, spelled, settings_.utf8_input);
    if (given.data() != spelled.data() || given.size() != spelled.size()) {
      AppendGivenName(given);
      return;
    }
  }
  AppendVerbatim(at, size, Shown::kAsCp1251);
}

// In UTF-8, TeX's own "\input name" goes as LaTeX's "\input{name}", which other LaTeX
// readers (pandoc's) read in a paper's text as well: TeX skips the blanks before a bare name
// and takes the blank that ends it with the name, and where the line ends it, a "%" joins
// the next line as TeX does. Not where "}" or "%" ends the name, which TeX reads otherwise.
// Gives true when it wrote the reference.
bool Scanner::BraceBareName(const FileRefAt& ref) {
  const std::size_t begin = ref.name_begin + 1, end = ref.name_end + 1;  // positions
  const Byte after = in_->At(end);
  if (settings_.form != Form::kUtf8 || !ref.ref->bare || in_->At(begin - 1) == '{' ||
      !(after == ' ' || after == '\t' || after == kBackslash || end > in_->Length()))
    return false;
  out_->Append(dos::AsBytes(ref.ref->command));
  out_->Append(Byte{'{'});
  AppendName(*ref.ref, begin, ref.name_end - ref.name_begin);
  out_->Append(Byte{'}'});
  pos_ = end + (after == ' ' || after == '\t');
  if (end > in_->Length()) out_->Append(Byte{'%'});
  return true;
}

// A UTF-8 line was read into SW's codes: its name goes back to the UTF-8 it was, each
// character that those codes lack from where it was kept aside.
dos::Bytes Scanner::SpelledName(std::size_t pos, std::size_t n) {
  const dos::Bytes bytes = in_->Piece(pos, n);
  if (!settings_.utf8_input) return bytes;
  spelled_.clear();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    Byte utf8[4];
    const dos::Bytes c = bytes[i] == kForeignMark
                             ? dos::Bytes(utf8, dos::EncodeUtf8(ForeignAt(pos + i), utf8))
                             : kUtf8OfCp1251[bytes[i]].View();
    spelled_.append(reinterpret_cast<const char*>(c.data()), c.size());
  }
  return dos::AsBytes(spelled_);
}

// As AppendVerbatim writes a name that stands in the input: SW's bytes become their UTF-8
// characters in the UTF-8 output, and UTF-8 stays.
void Scanner::AppendGivenName(dos::Bytes name) {
  if (settings_.form != Form::kUtf8 || settings_.utf8_input) {
    out_->Append(name);
    return;
  }
  for (Byte b : name) out_->Append(kUtf8OfCp1251[b].View());
}

// At a backslash: SW's markup, the name rules, then the end-of-line letters, then the
// backslash alone. Gives true when an end-of-line letter has ended the scan of the line.
template <class F>
bool Scanner::ScanNameAs() {
  const std::size_t at = pos_ + 1;  // the name position
  const std::size_t len = in_->Length();
  const std::uint32_t probe = ProbeAt(*in_, at);
  const Byte first = probe & 0xFF;
  const Byte decision = DecisionAt(first, static_cast<Byte>(probe >> 8));
  if (decision >= kFirstLetter) {
    F::Letter(*out_, decision);
    pos_ = at + 2;
    return false;
  }
  // One test for both at most backslashes, where neither is tried.
  if ((decision & (kTryMarkup | kTryFileRef)) &&
      (((decision & kTryMarkup) && ScanMarkup()) ||
       ((decision & kTryFileRef) && ScanFileName(probe))))
    return false;
  const std::size_t end = decision & kWalkNames ? kRuleIndex.begin[first + 1u] : 0;
  for (std::size_t i = kRuleIndex.begin[first]; i < end; ++i) {
    if ((probe & kRuleIndex.key[i].mask) != kRuleIndex.key[i].text) continue;
    const NameRule& r = kNamedRules[kRuleIndex.rule[i]];
    const std::size_t last = at + r.name.size() - 1;
    const KindTerms& terms = kKindTerms[static_cast<std::size_t>(r.kind)];
    if ((terms.unless_kept && settings_.keep_options) || (terms.not_at_end && last == len) ||
        (terms.whole_word && !EndsWord(last)))
      continue;
    for (char c : r.out) F::Letter(*out_, static_cast<Byte>(c));
    if (r.kind == Kind::kEndPercent && last == len) out_->Append('%');
    pos_ = last + 1;
    return false;
  }
  // The end-of-line letters: a bare \o or \O ends the line, so it joins the next one.
  if (at == len && kEndOfLineLetter[first]) {
    F::Letter(*out_, kEndOfLineLetter[first]);
    out_->Append('%');
    pos_ = at;
    return true;
  }
  // No rule: the backslash goes out alone and the name's characters go through the rules.
  out_->Append(kBackslash);
  pos_ = at;
  return false;
}

bool Scanner::EndsWord(std::size_t last) const {
  return !IsAsciiLetter(in_->At(last + 1));
}

namespace {

// The bytes that the scan writes for a byte of the line, at most, counted as the join rule
// counts them: a name rule as the bytes it consumes (it writes no more), punctuation as its
// form, a letter as its bytes in the output form. [0] is the scan's own text; [1] where a
// verbatim copy may take the byte as well (a file's name shows SW's bytes as the CP1251
// characters they are, in UTF-8 output or for a UTF-8 input; SW's bold argument as CP866
// ones in UTF-8 output). By output form, then reading (SW's codes, UTF-8).
using ByteSizes = std::array<std::array<Byte, 256>, 2>;
constexpr ByteSizes SizesOf(Form form, bool utf8_input) {
  ByteSizes t{};
  for (unsigned c = 0; c < 256; ++c) {
    std::size_t text = 1, verbatim = 1;
    if (form == Form::kCp866) {
      text = kForm[c].empty() ? 1 : kForm[c].size();
      verbatim = utf8_input ? kUtf8OfCp1251[c].size : 1;
    } else {
      if (kLead[c] == kPlain) text = kUtf8OfCp866[kByteTable[c]].size;
      if (kLead[c] == kPunctuationLead) text = kUtf8OfCp1251[c].size;
      verbatim = std::max(kUtf8OfCp1251[c].size, kUtf8OfCp866[c].size);
    }
    t[0][c] = static_cast<Byte>(text);
    t[1][c] = static_cast<Byte>(std::max(text, verbatim));
  }
  return t;
}
constexpr ByteSizes kSizes[2][2] = {
    {SizesOf(Form::kCp866, false), SizesOf(Form::kCp866, true)},
    {SizesOf(Form::kUtf8, false), SizesOf(Form::kUtf8, true)},
};

// True where the scan of line may copy some of it verbatim.
bool MayCopyVerbatim(const InputLine& line) {
  if (line.Find(dos::AsBytes(kWrapper))) return true;
  for (const FileRef& r : kFileRefs)
    if (line.Find(dos::AsBytes(r.command))) return true;
  return false;
}

}  // namespace

// Most lines are short enough that their bytes need no count: no byte becomes more than
// kLongestForm bytes. The count is exact for what the scan writes but for the name rules,
// which it counts as the bytes they consume (the limit of a join says so), and for a line
// that a verbatim copy may take, where each byte counts as the most it may become.
bool Scanner::Fits(const InputLine& line, std::size_t from, std::size_t room) const {
  const std::size_t len = line.Length();
  if ((len + 1 - from) * kLongestForm <= room) return true;
  const bool verbatim = MayCopyVerbatim(line);
  const auto& sizes = kSizes[settings_.form == Form::kUtf8][settings_.utf8_input][verbatim];
  const Byte* const p = line.Data();
  std::size_t grown = 0, mark = 0;
  if (settings_.utf8_input)
    for (std::size_t i = 0; i + 1 < from; ++i) mark += p[i] == kForeignMark;
  for (std::size_t i = from - 1; i < len && grown <= room; ++i) {
    if (settings_.utf8_input && p[i] == kForeignMark) {
      grown += ForeignSize(foreign_[mark++], verbatim);
    } else {
      grown += sizes[p[i]];
    }
  }
  // In UTF-8 the end-of-line letter is two bytes and its "%" one, for the two of "\o".
  if (settings_.form == Form::kUtf8 && len >= from + 1 && p[len - 2] == kBackslash &&
      kEndOfLineLetter[p[len - 1]])
    grown += 1;
  return grown <= room;
}

// "\QTR{userB}" wraps bold text; its argument is copied as it stands, across line ends,
// up to and including the first "}": where it does not close on the line, the scan of the
// line ends, and the driver goes on with the next (ContinueArgument). Before a file's name
// the text ends where the name begins, and so does the copy.
void Scanner::CopyArgument() {
  pos_ += kWrapper.size();
  const std::size_t len = in_->Length();
  bool closed = false;
  if (pos_ <= len) {
    const std::size_t close = in_->Find('}', pos_);
    const std::size_t last = close ? close : len;
    AppendVerbatim(pos_, last - pos_ + 1);
    pos_ = last + 1;
    closed = close != 0;
    if (closed && pos_ <= len) return;
  }
  // Past the end of the line, which ends the scan.
  if (!before_name_) end_ = closed ? ScanEnd::kAfterArgument : ScanEnd::kInArgument;
}

// A character is a byte that does not continue a UTF-8 sequence; in CP866 every byte is one.
std::size_t Scanner::CharPos(const Line& line, std::size_t pos) const {
  if (settings_.form != Form::kUtf8) return pos;
  std::size_t chars = 0;
  for (std::size_t p = 1; p <= pos && p <= line.Length(); ++p) chars += (line.At(p) & 0xC0) != 0x80;
  return chars;
}

// The byte position where character char_pos begins, or one past the end of the line when
// it holds fewer characters.
std::size_t Scanner::BytePos(const Line& line, std::size_t char_pos) const {
  if (settings_.form != Form::kUtf8) return char_pos;
  std::size_t chars = 0;
  for (std::size_t p = 1; p <= line.Length(); ++p)
    if ((line.At(p) & 0xC0) != 0x80 && ++chars == char_pos) return p;
  return line.Length() + 1;
}

// The end of the brace group that opens at position open: the position of its "}", or 0
// when it does not close on the line. A brace after an odd number of backslashes is a
// character, not a brace. A long group is the line's index's to find.
std::size_t Scanner::GroupEnd(std::size_t open) {
  std::size_t depth = 0;
  bool escaped = false;
  for (std::size_t p = open; p <= in_->Length(); ++p) {
    if (p - open > GroupIndex::kShortWalk || groups_.Covers(in_->View())) {
      groups_.Cover(in_->View());
      const std::size_t close = groups_.Close(open - 1);
      return close < in_->Length() ? close + 1 : 0;
    }
    const Byte c = in_->At(p);
    if (!escaped && c == '{') ++depth;
    if (!escaped && c == '}' && --depth == 0) return p;
    escaped = c == kBackslash && !escaped;
  }
  return 0;
}

// A button goes with its name; its code, in SW one half of an environment as often as not,
// loses its braces too, or the environment would open in a group that closes at once. The
// braces stay where the code ends in a control word and a letter follows, which they part.
// The code moves on by a byte over its "}" rather than the rest of the line back over it,
// so that a line of many buttons moves each code once: the scan goes on after the "{".
void Scanner::SkipButton() {
  std::size_t close = in_->Find('}', pos_ + kButton.size());
  if (close == 0) {
    pos_ = in_->Length() + 1;  // no "}": the rest of the line goes
    return;
  }
  pos_ = close + 1;
  if (in_->At(pos_) != '{') return;
  const std::size_t end = GroupEnd(pos_);
  if (end == 0 || (EndsInControlWord(*in_, end) && IsAsciiLetter(in_->At(end + 1)))) return;
  Byte* const p = in_->Writable();
  std::memmove(p + pos_, p + pos_ - 1, end - pos_);  // the "{" and the code, one on
  groups_.MoveGroupOn(pos_ - 1, end - 1);
  // The classified bytes of the code have moved; those after it have not.
  if (classified_end_ > end) {
    ClassifyBlocks(pos_, end);
  } else {
    classified_end_ = std::min(classified_end_, pos_);
  }
  pos_ += 2;
}

}  // namespace cyrout
