// The import run in memory: the screen at each step, the order of the file operations,
// the lines read and written, and the count.
#include "driver.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "code_page_characters.h"
#include "cp866.h"
#include "recode_line.h"
#include "test_bytes.h"
#include "utf8.h"

namespace {

using testing_util::SameBytes;
using testing_util::Str;

// A screen that keeps its picture in memory and notes what the filter asked of it.
class WatchedScreen final : public dos::Console {
 public:
  dos::MemoryScreen picture;
  int colour_changes = 0;
  std::vector<std::string> typed;  // what was shown as typed, one entry per write

 protected:
  void DoClear() override { picture.Clear(); }
  void DoGotoXY(int col, int row) override { picture.GotoXY(col, row); }
  void DoTextColor(int colour) override { ++colour_changes, picture.TextColor(colour); }
  void DoWrite(dos::Bytes text, bool cp866) override {
    if (cp866) return picture.Write(text);
    typed.push_back(Str(text));
    picture.WriteTyped(text);
  }
  void DoNewLine() override { picture.NewLine(); }
};

// Memory files that write into one log what is done to them, with the screen's rows 11
// to 14 as they stood when each file was opened or created.
class MemoryFiles final : public cyrin::FileOpener {
 public:
  MemoryFiles(std::string input, const WatchedScreen& screen, bool pipe = false)
      : screen_(screen), source_(std::move(input), log, pipe), sink_(log) {}

  dos::TextReader& OpenInput(std::string_view name) override {
    log.push_back("open " + std::string(name) + Rows());
    return reader_;
  }
  dos::TextWriter& CreateOutput(std::string_view name) override {
    log.push_back("create " + std::string(name) + Rows());
    return writer_;
  }
  const std::string& output() const { return sink_.data; }
  void Typed(bool utf8) { source_.typed = utf8; }

  std::vector<std::string> log;

 private:
  struct Source final : dos::ByteSource {
    Source(std::string d, std::vector<std::string>& l, bool p)
        : data(std::move(d)), pipe(p), log(l) {}
    long Read(dos::Byte* buf, std::size_t n) override {
      n = std::min(n, data.size() - pos);
      std::memcpy(buf, data.data() + pos, n);
      pos += n;
      return static_cast<long>(n);
    }
    int Close() override { return log.push_back("close input"), 0; }
    int Rewind() override { return log.push_back("rewind input"), pos = 0, 0; }
    // A pipe cannot go back: its reader holds what it looks at.
    int Remember(bool) override { return pipe ? kCannotSeek : 0; }
    std::optional<bool> TypedAsUtf8() const override { return typed; }
    std::string data;
    bool pipe;
    std::optional<bool> typed;  // set: a terminal, in a UTF-8 locale or not
    std::size_t pos = 0;
    std::vector<std::string>& log;
  };
  struct Sink final : dos::ByteSink {
    explicit Sink(std::vector<std::string>& l) : log(l) {}
    long Write(const dos::Byte* buf, std::size_t n) override {
      data.append(reinterpret_cast<const char*>(buf), n);
      return static_cast<long>(n);
    }
    int Close() override { return log.push_back("close output"), 0; }
    std::string data;
    std::vector<std::string>& log;
  };

  // Which of the rows 11..14 hold something, as "|row|row..." marks.
  std::string Rows() const {
    std::string marks;
    for (int r = 11; r <= 14; ++r) marks += screen_.picture.Row(r).empty() ? " -" : " +";
    return marks;
  }

  const WatchedScreen& screen_;
  Source source_;
  Sink sink_;
  dos::TextReader reader_{source_};
  dos::TextWriter writer_{sink_};
};

// The in-memory run with its own screen and files; large buffers, so never on the stack.
struct Run {
  Run(std::string input, std::string_view param1, dos::DateTime now = {5, 3, 1998, 9, 7},
      std::string_view out_name = {}, dos::Reading reading = dos::Reading::kGuess,
      bool pipe = false)
      : files(std::move(input), screen, pipe) {
    result = cyrin::RunImport(screen, now, param1, files, out_name, reading);
    lines = result.lines;
  }
  std::string Row(int r) const { return screen.picture.Row(r); }
  WatchedScreen screen;
  MemoryFiles files;
  cyrin::ImportResult result;
  long long lines = 0;
};

std::unique_ptr<Run> RunOn(std::string input, std::string_view param1 = "abc.txt",
                           dos::DateTime now = {5, 3, 1998, 9, 7}, std::string_view out_name = {},
                           dos::Reading reading = dos::Reading::kGuess) {
  return std::make_unique<Run>(std::move(input), param1, now, out_name, reading);
}

// Text at column 20 of a row, as MemoryScreen::Row gives it.
std::string At20(dos::Bytes cp866) {
  return std::string(19, ' ') + Str(cp866);
}

TEST(ImportRun, Screen) {
  auto run = RunOn("one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(run->Row(11), At20(dos::Cp866(u8"Сегодня 5.3.1998. Время 9:7")));
  EXPECT_EQ(run->Row(12), At20(dos::Cp866(u8"Фильтр Dos -> SW (ANSI) (Тарвел 30.10.96)")));
  EXPECT_EQ(run->Row(13), At20(dos::Cp866(u8"Перевод abc.txt -> abcsw.txt")));
  std::string row14 = At20(dos::Cp866(u8"Строка "));
  row14.resize(39, ' ');
  EXPECT_EQ(run->Row(14), row14 + "3");
  EXPECT_EQ(run->Row(15), At20(dos::Cp866(u8"Чтение DOS 866")));
  for (int r : {1, 10, 16, 25}) EXPECT_EQ(run->Row(r), "") << "row " << r;
  // The cursor stays after the last count; nothing else was asked of the screen.
  EXPECT_EQ(run->screen.picture.cursor_col(), 41);
  EXPECT_EQ(run->screen.picture.cursor_row(), 14);
  EXPECT_EQ(run->screen.picture.clears, 1);
  EXPECT_EQ(run->screen.colour_changes, 0);
  EXPECT_EQ(run->lines, 3);
}

// A name given for the output replaces the derived one, on the screen and for the file,
// as given: "-" stands for the standard output, which the program makes of it.
TEST(ImportRun, GivenOutputName) {
  for (std::string name : {"letter1251.txt", "-", "письмо.txt"}) {
    auto run = RunOn("x\r\n", "abc.txt", {5, 3, 1998, 9, 7}, name);
    EXPECT_EQ(run->Row(13), At20(dos::Cp866(u8"Перевод abc.txt -> ")) + name);
    ASSERT_EQ(run->files.log.size(), 5u);
    EXPECT_EQ(run->files.log[2], "create " + name + " + + + -");
    EXPECT_EQ(run->files.output(), "x\r\n");
  }
}

TEST(ImportRun, DateAndTimeWithoutLeadingZeros) {
  struct {
    dos::DateTime now;
    const char8_t* want;
  } cases[] = {
      {{31, 12, 2024, 23, 59}, u8"Сегодня 31.12.2024. Время 23:59"},
      {{1, 1, 2000, 0, 0}, u8"Сегодня 1.1.2000. Время 0:0"},
      {{9, 10, 1996, 10, 5}, u8"Сегодня 9.10.1996. Время 10:5"},
  };
  for (const auto& c : cases) {
    auto run = RunOn("", "a.txt", c.now);
    // The texts here are ASCII and Russian letters only, as in the filter.
    std::string want;
    for (const char8_t* p = c.want; *p;) {
      unsigned b = *p;
      if (b < 0x80) {
        want += static_cast<char>(b), ++p;
        continue;
      }
      unsigned cp = ((b & 0x1F) << 6) | (p[1] & 0x3F);
      want += static_cast<char>(dos::Cp866Letter(cp)), p += 2;
    }
    EXPECT_EQ(run->Row(11), std::string(19, ' ') + want);
  }
}

TEST(ImportRun, OrderOfTheSteps) {
  // The input is opened once rows 11 to 13 are shown and looked over to the end, the
  // output created after it, both before "Строка " appears; the input is closed first.
  auto run = RunOn("x\r\n");
  std::vector<std::string> want = {"open abc.txt + + + -", "rewind input",
                                   "create abcsw.txt + + + -", "close input", "close output"};
  EXPECT_EQ(run->files.log, want);
}

TEST(ImportRun, EmptyInputGivesEmptyOutputAndNoCount) {
  auto run = RunOn("");
  EXPECT_EQ(run->files.output(), "");
  EXPECT_EQ(run->Row(14), At20(dos::Cp866(u8"Строка")));  // the trailing blank is trimmed
  EXPECT_EQ(run->screen.picture.cursor_col(), 27);
  EXPECT_EQ(run->lines, 0);
}

TEST(ImportRun, CountGoesPast32767) {
  std::string input;
  for (int i = 0; i < 40000; ++i) input += "\x9E\r\n";
  auto run = RunOn(input);
  EXPECT_EQ(run->lines, 40000);
  EXPECT_EQ(run->Row(14).substr(39), "40000");
  EXPECT_EQ(run->files.output().size(), 40000u * 7);
}

TEST(ImportRun, EmptyParameterReadsStandardInputIntoSw) {
  auto run = RunOn("\x8F\r\n", "");
  EXPECT_EQ(run->files.log[0], "open  + + + -");
  EXPECT_EQ(run->files.log[2], "create sw + + + -");
  EXPECT_EQ(run->Row(13), At20(dos::Cp866(u8"Перевод  -> sw")));
  EXPECT_TRUE(SameBytes(run->files.output(), "\xCF\r\n"));
}

TEST(ImportRun, NamesShownWholeAndAsTyped) {
  // A long name with bytes that are not CP866 text (a UTF-8 name) goes to the screen as
  // typed and in full, and so does the name derived from it.
  std::string name = "\xD0\xBF\xD0\xB8.";
  name += std::string(140, 'x');
  auto run = RunOn("", name);
  ASSERT_EQ(run->screen.typed.size(), 2u);
  EXPECT_EQ(run->screen.typed[0], name);
  EXPECT_EQ(run->screen.typed[1], "\xD0\xBF\xD0\xB8sw." + std::string(140, 'x'));
  EXPECT_EQ(run->files.log[2].substr(0, 7 + 147), "create " + run->screen.typed[1]);
}

// Lines as the filter reads and writes them: every line end becomes CR LF.
struct LineCase {
  const char* name;
  std::string in, out;
  long long lines;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class ImportLines : public testing::TestWithParam<LineCase> {};

TEST_P(ImportLines, Converted) {
  auto run = RunOn(GetParam().in);
  EXPECT_TRUE(SameBytes(run->files.output(), GetParam().out));
  EXPECT_EQ(run->lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ImportLines,
    testing::Values(
        LineCase{"CrLf", "\x8F\xE0\xA8\xA2\xA5\xE2\r\n\x97\xEE\r\n",
                 "\xCF\xF0\xE8\xE2\xE5\xF2\r\n!`\x7F\r\n", 2},
        LineCase{"EmptyLines", "\r\n\r\na\r\n", "\r\n\r\na\r\n", 3},
        LineCase{"LastLineWithoutLineEnd", "a\r\n\x9E", "a\r\n\\yen \r\n", 2},
        LineCase{"CrAlone", "a\rb\r", "a\r\nb\r\n", 2},
        // Mended: a lone LF ends a line, so an LF-only text keeps its lines.
        LineCase{"LoneLf", "\xE7\n\xAE\n\n", "?`\r\n\xEE\r\n\r\n", 3},
        LineCase{"LfCrIsTwoLineEnds", "a\n\rb", "a\r\n\r\nb\r\n", 3},
        // No line is cut: one longer than a line's store goes on as the next.
        LineCase{"LongLineWhole", std::string(150, 'q') + "\r\nnext\r\n",
                 std::string(150, 'q') + "\r\nnext\r\n", 2},
        LineCase{"LineOverTheStoreGoesOn", std::string(70000, '\xA0') + "\nz",
                 std::string(65535, '\xE0') + "\r\n" + std::string(4465, '\xE0') + "\r\nz\r\n", 3},
        LineCase{"CtrlZEndsInput",
                 "ab\r\ncd\x1A"
                 "ef\r\n",
                 "ab\r\ncd\r\n", 2},
        LineCase{"CtrlZAtLineStart", "ab\r\n\x1A\r\n", "ab\r\n", 1},
        LineCase{"CtrlZFirst",
                 "\x1A"
                 "abc",
                 "", 0},
        // A line whose forms outgrow the store is written whole, in pieces.
        LineCase{"YuFormsOutgrowTheStore", std::string(65535, '\x9E') + "\r\nz",
                 [] {
                   std::string s;
                   for (int i = 0; i < 65535; ++i) s += "\\yen ";
                   return s + "\r\nz\r\n";
                 }(),
                 2},
        LineCase{"FormsOutgrowAfterPlainBytes",
                 std::string(13000, 'a') + std::string(13000, '\x97') + "\x97",
                 [] {
                   std::string s(13000, 'a');
                   for (int i = 0; i < 13001; ++i) s += "!`";
                   return s + "\r\n";
                 }(),
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// What the filter makes of a CP866 text by the plain rules, a byte and a line at a time:
// the line ends of the text files, a line's store, and each byte's form. Gives the count.
long long ModelImport(const std::string& in, std::string& out) {
  long long lines = 0;
  std::string line;
  auto end_line = [&] {
    for (char c : line) out += Str(cyrin::SwForm(static_cast<dos::Byte>(c)));
    out += "\r\n";
    line.clear();
    ++lines;
  };
  const std::size_t end = std::min(in.find('\x1A'), in.size());
  for (std::size_t i = 0; i < end; ++i) {
    const char c = in[i];
    if (c == '\r' || c == '\n') {
      end_line();
      if (c == '\r' && i + 1 < end && in[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
    // A line that fills the store goes on as the next, unless its end comes next.
    const bool stop_next = i + 1 == end || in[i + 1] == '\r' || in[i + 1] == '\n';
    if (line.size() == dos::kLineSize && !stop_next) end_line();
  }
  if (!line.empty()) end_line();
  return lines;
}

// Texts of many reads and many output batches, with every line end, forms that outgrow
// their bytes, lines over the store and an end mark, the same bytes on every run.
std::string MixedCp866Text(unsigned seed, bool end_mark) {
  auto next = [&seed](unsigned n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  const char* ends[] = {"\r", "\n", "\n\r", "\r\r\n"};
  std::string s;
  while (s.size() < 700000) {
    const unsigned kind = next(40);
    std::size_t n = kind == 0 ? 60000 + next(20000) : next(120);
    for (std::size_t i = 0; i < n; ++i) {
      char c = static_cast<char>(kind == 1 ? 0x9E : next(256));  // a run of five-byte forms
      s += c == '\x1A' || c == '\r' || c == '\n' ? 'z' : c;
    }
    s += next(200) ? "\r\n" : ends[next(4)];  // stretches of CR LF lines between the others
  }
  return end_mark ? s + "\x1A" + "after" : s + "no end";
}

// The runs of CR LF lines and the lines taken one by one come to the plain rules' bytes
// and count, across the reader's reads and the writer's batches.
TEST(ImportRun, LinesAsThePlainRulesMakeThem) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const std::string in = MixedCp866Text(seed, seed == 2);
    std::string want;
    const long long lines = ModelImport(in, want);
    auto run = RunOn(in, "abc.txt", {5, 3, 1998, 9, 7}, {}, dos::Reading::kEightBit);
    EXPECT_TRUE(SameBytes(run->files.output(), want)) << "seed " << seed;
    EXPECT_EQ(run->lines, lines) << "seed " << seed;
    EXPECT_EQ(run->Row(14).substr(39), std::to_string(lines)) << "seed " << seed;
  }
}

// How the input is read: the look over all of it, or an option's word, as whole runs. The
// screen's row 15 says which reading was taken; the UTF-8 reading adds its count of "?".
struct ReadingCase {
  const char* name;
  std::string in;
  dos::Reading reading;
  bool utf8;
  std::string out;
  long long stand_ins = 0;
};

void PrintTo(const ReadingCase& c, std::ostream* os) {
  *os << c.name;
}

class ImportReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(ImportReading, TakenAndShown) {
  const ReadingCase& c = GetParam();
  auto run = RunOn(c.in, "abc.txt", {5, 3, 1998, 9, 7}, {}, c.reading);
  EXPECT_TRUE(SameBytes(run->files.output(), c.out));
  EXPECT_EQ(run->result.utf8, c.utf8);
  EXPECT_EQ(run->result.stand_ins, c.stand_ins);
  std::string row15 =
      c.utf8 ? At20(dos::Cp866(u8"Чтение UTF-8, замен на ?: ")) + std::to_string(c.stand_ins)
             : At20(dos::Cp866(u8"Чтение DOS 866"));
  EXPECT_EQ(run->Row(15), row15);
  EXPECT_EQ(run->Row(16), "");
}

const std::string kPrivet866 = "\x8F\xE0\xA8\xA2\xA5\xE2";                        // Привет
const std::string kPrivet8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
const std::string kPrivetSw = "\xCF\xF0\xE8\xE2\xE5\xF2";
// Its UTF-8 bytes read as CP866: box signs and letters.
const std::string kPrivet8As866 = "+\xDF+\xC0+++#+++\xC2";
// "раз" in CP866 is E0 A0 A7, a well-formed UTF-8 sequence (U+0827).
const std::string kRaz866 = "\xE0\xA0\xA7";
const std::string kRazSw = "\xF0\xE0\xE7";
const std::string kBig(300000, 'a');  // more than a read of the reader and line stores

// A pipe is held for the look up to the reader's bound: a longer one is still converted
// whole, read as its first part shows, and row 15 says that the bound decided. A file is
// looked over to its end.
TEST(ImportRun, LookAtAPipeStopsAtTheBound) {
  std::string in = kPrivet8 + "\r\n", want = kPrivetSw + "\r\n";
  const std::string line(1000, 'a');
  while (in.size() < dos::TextReader::kHoldLimit + (1 << 20))
    in += line + "\r\n", want += line + "\r\n";
  in += "\xC3\xA9\r\n", want += "?\r\n";  // é, which SW lacks
  for (bool pipe : {true, false}) {
    auto run = std::make_unique<struct Run>(in, "abc.txt", dos::DateTime{5, 3, 1998, 9, 7},
                                            std::string_view(), dos::Reading::kGuess, pipe);
    EXPECT_TRUE(run->files.output() == want) << (pipe ? "a pipe" : "a file");
    EXPECT_TRUE(run->result.utf8);
    EXPECT_EQ(run->Row(15),
              pipe ? At20(dos::Cp866(u8"Чтение UTF-8 (по первым 16 Мбайт), замен на ?: 1"))
                   : At20(dos::Cp866(u8"Чтение UTF-8, замен на ?: 1")));
  }
}

// A line as the filter writes it: pieces of a line's store, each with its line end.
std::string AsLines(const std::string& line) {
  std::string s;
  for (std::size_t at = 0; at < line.size(); at += dos::kLineSize)
    s += line.substr(at, dos::kLineSize) + "\r\n";
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Readings, ImportReading,
    testing::Values(
        // ASCII reads the same either way: the 8-bit reading, byte for byte.
        ReadingCase{"AsciiOnlyIs8Bit", "plain \\text{} 1\r\n", dos::Reading::kGuess, false,
                    "plain \\text{} 1\r\n"},
        ReadingCase{"EmptyIs8Bit", "", dos::Reading::kGuess, false, ""},
        ReadingCase{"Utf8Letters", kPrivet8 + "\n", dos::Reading::kGuess, true, kPrivetSw + "\r\n"},
        // A CP866 word that happens to be UTF-8 does not make the text UTF-8 while its
        // other letters are not.
        ReadingCase{"Cp866WithAValidUtf8Triple", kRaz866 + " " + kPrivet866 + "\r\n",
                    dos::Reading::kGuess, false, kRazSw + " " + kPrivetSw + "\r\n"},
        // Only the whole text decides: UTF-8 for 70000 bytes and more, then one CP866 letter.
        ReadingCase{"BrokenInTheMiddle", kPrivet8 + "\r\n" + kBig + "\r\n\x8F\r\n" + kPrivet8,
                    dos::Reading::kGuess, false,
                    kPrivet8As866 + "\r\n" + AsLines(kBig) + "\xCF\r\n" + kPrivet8As866 + "\r\n"},
        // A sequence never runs across a line end.
        ReadingCase{"SequenceSplitByLineEnd", "\xD0\r\n\x9F\r\n", dos::Reading::kGuess, false,
                    "+\r\n\xDF\r\n"},
        // Nor is it lost where the reader cuts a long line in the middle of it: it comes at
        // the start of the next piece.
        ReadingCase{"SequenceOverTheLineStore", std::string(65534, 'a') + "\xD0\x9F" + "b\r\n",
                    dos::Reading::kGuess, true, std::string(65534, 'a') + "\r\n\xCF" + "b\r\n"},
        ReadingCase{"ByteOrderMarkDropped", "\xEF\xBB\xBF" + kPrivet8 + "\r\n",
                    dos::Reading::kGuess, true, kPrivetSw + "\r\n"},
        ReadingCase{"ByteOrderMarkAloneIsUtf8",
                    "\xEF\xBB\xBF"
                    "a",
                    dos::Reading::kGuess, true, "a\r\n"},
        // A BOM and nothing else is an empty text, which gives an empty output; with a line
        // end it is an empty line.
        ReadingCase{"ByteOrderMarkAloneIsAnEmptyText", "\xEF\xBB\xBF", dos::Reading::kGuess, true,
                    ""},
        ReadingCase{"ByteOrderMarkThenAnEmptyLine", "\xEF\xBB\xBF\r\n", dos::Reading::kGuess, true,
                    "\r\n"},
        // Only at the very start: elsewhere it is a character that SW lacks.
        ReadingCase{"ByteOrderMarkLaterIsAStandIn",
                    "a\xEF\xBB\xBF"
                    "b",
                    dos::Reading::kGuess, true, "a?b\r\n", 1},
        ReadingCase{"InputEndsAtCtrlZ", kPrivet8 + "\x1A\x8F", dos::Reading::kGuess, true,
                    kPrivetSw + "\r\n"},
        // Forced: a UTF-8 text read as CP866, and a CP866 text as UTF-8, every byte of which
        // that begins no sequence is one stand-in.
        ReadingCase{"Forced8Bit", kPrivet8 + "\r\n", dos::Reading::kEightBit, false,
                    kPrivet8As866 + "\r\n"},
        ReadingCase{"ForcedUtf8", kPrivet866 + "!\r\n", dos::Reading::kUtf8, true,
                    // П alone; р и в, a well-formed sequence of a character SW lacks; е alone;
                    // т, a lead byte without its continuation bytes.
                    std::string(4, '?') + "!\r\n", 4},
        ReadingCase{"ForcedUtf8OnAscii", "a\r\n", dos::Reading::kUtf8, true, "a\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each class of character through a whole run, in each reading that has it: the UTF-8
// text, and where CP866 has the characters, their CP866 bytes, which give the same.
struct CharacterCase {
  const char* name;
  std::string utf8, cp866;  // cp866 empty: CP866 lacks the characters
  std::string sw;
  long long stand_ins = 0;
};

TEST(ImportCharacters, EachClassInEachReading) {
  const CharacterCase kCases[] = {
      {"letters", "\xD0\x90\xD0\xBF\xD1\x80\xD1\x8F\xD0\x81\xD1\x91", "\x80\xAF\xE0\xEF\xF0\xF1",
       "\xC0\xEF\xF0\xFF\xA8\xB8"},  // А п р я Ё ё
      {"substitute letters", "\xD0\xA7\xD0\xAE\xD1\x87\xD1\x8E", "\x97\x9E\xE7\xEE",
       "!`\\yen ?`\x7F"},  // Ч Ю ч ю
      {"CP866 signs", "\xE2\x84\x96\xC2\xB0\xD1\x97\xD0\x8E\xE2\x88\x99\xC2\xA0",
       "\xFC\xF8\xF5\xF6\xF9\xFF", "\xB9\xB0iU*\xA0"},  // № ° ї Ў ∙ nbsp
      {"box signs", "\xE2\x95\x94\xE2\x95\x90\xE2\x94\x82\xE2\x96\x88", "\xC9\xCD\xB3\xDB",
       "+=|#"},  // ╔ ═ │ █
      {"CP1251 punctuation", "\xE2\x80\x94\xC2\xAB\xC2\xBB\xE2\x80\x9E\xE2\x82\xAC\xC2\xA7", "",
       "\x97\xAB\xBB\x84\x88\xA7"},  // — « » „ € §
      {"CP1251 letters of other languages", "\xD1\x96\xD0\x89\xD1\x9F", "", "\xB3\x8A\x9F"},
      // Ґ has CP1251 0xA5, under which SW takes Ю, and DEL 0x7F, under which it takes ю (in
      // a CP866 text 0x7F passes, as it always has); é, 中 and 😀 SW lacks.
      {"stand-ins", "\xD2\x90\x7F\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "", "?????", 5},
      {"ASCII and controls", "a\t\\{}%~\x01", "a\t\\{}%~\x01", "a\t\\{}%~\x01"},
  };
  for (const CharacterCase& c : kCases) {
    auto utf8 = RunOn("\xC2\xB7" + c.utf8 + "\r\n");  // · makes even ASCII read as UTF-8
    EXPECT_TRUE(utf8->result.utf8) << c.name;
    EXPECT_TRUE(SameBytes(utf8->files.output(), "\xB7" + c.sw + "\r\n")) << c.name;
    EXPECT_EQ(utf8->result.stand_ins, c.stand_ins) << c.name;
    if (c.cp866.empty()) continue;
    auto cp866 = RunOn("\xFA" + c.cp866 + "\r\n");
    EXPECT_FALSE(cp866->result.utf8) << c.name;
    EXPECT_TRUE(SameBytes(cp866->files.output(), "\xB7" + c.sw + "\r\n")) << c.name;
  }
}

// What is typed at a terminal is converted as it comes, never looked over first: it is
// read as the terminal's locale says.
TEST(ImportReading, TypedInputReadAsTheTerminalsLocale) {
  for (bool utf8 : {true, false}) {
    WatchedScreen screen;
    auto files = std::make_unique<MemoryFiles>(kPrivet8 + "\r\n", screen);  // large
    files->Typed(utf8);
    cyrin::ImportResult r = cyrin::RunImport(screen, {5, 3, 1998, 9, 7}, "", *files);
    EXPECT_EQ(r.utf8, utf8);
    EXPECT_TRUE(SameBytes(files->output(), (utf8 ? kPrivetSw : kPrivet8As866) + "\r\n"));
    for (const std::string& step : files->log) EXPECT_NE(step, "rewind input");
  }
}

// Every character of CP1251, CP1250 and CP866, a line each in a UTF-8 text: what SW gets
// for each is the table's (tests/code_page_characters.h, which cyrout's test holds to the
// three pages), and each "?" is counted.
TEST(ImportCharacters, EveryCharacterOfTheThreePages) {
  std::string text, want;
  long long stand_ins = 0;
  for (const auto& row : testing_util::kPageCharacters) {
    dos::Byte bytes[4];
    text.append("q").append(reinterpret_cast<char*>(bytes), dos::EncodeUtf8(row.cp, bytes));
    text.append("q\r\n");
    want.append("q").append(row.sw).append("q\r\n");
    stand_ins += std::string_view(row.sw) == "?";
  }
  auto run = RunOn(text);
  EXPECT_TRUE(run->result.utf8);
  EXPECT_TRUE(SameBytes(run->files.output(), want));
  EXPECT_EQ(run->result.stand_ins, stand_ins);
}

}  // namespace
