// cyr-bench-input: made-up inputs of any size for the benchmarks, the same bytes for the same
// kind, size and seed on every machine (the generator is a fixed 64-bit mix, not <random>).
//
//   cyr-bench-input sw SIZE [SEED [FORMS]]  a paper in SW's LaTeX as SW saves it
//   cyr-bench-input cp866 SIZE [SEED]       a CP866 DOS text
//   cyr-bench-input short SIZE [SEED]       a CP866 text of lines of 1 to 3 bytes
//   cyr-bench-input paper SIZE [SEED]       a SW paper with the statistics of real ones
//   cyr-bench-input doslatex SIZE [SEED]    a Russian LaTeX text in CP866, likewise
//   cyr-bench-input percents|inputs|buttons|arguments SIZE
//                                           inputs that once took the square of their
//                                           lines: lines of "a%", each joined to the next;
//                                           lines of 9,000 "\input{" that do not close;
//                                           lines of 5,000 "\TeXButton{b}{" whose code
//                                           does not close; lines of "{\x", a tab and "%",
//                                           each with an empty line after it, so that
//                                           each control word takes its argument from
//                                           the next line but one
//
// SIZE is a number of bytes, or of KiB or MiB with a k or m after it; the output has exactly
// that many bytes and goes to standard output.
//
// The paper mixes its paragraphs' letter forms as SW does by font: raw CP1251 bytes (the
// four substitute letters as "?`", "!`", 0x7F and "\yen"), TeX forms of the Latin-1 letters
// (\`A, \aa, \'\i, \c c ...), and CP1251 bytes throughout as in pasted text: half, three
// eighths and one eighth of the paragraphs, or all of them in one of these ways with FORMS
// raw, tex or ansi (mixed is the default; SEED 1998). It has SW's
// markup (\QTR{userB} across lines, \TeXButton, \limfunc, \dint, \dsum, \text{ }), words
// split with "%", the cedilla split over two lines, "\%", and lines of every length up to
// past the 255 bytes that the export filter reads of a line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

// splitmix64: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  std::size_t Between(std::size_t lo, std::size_t hi) { return lo + Below(hi - lo + 1); }
  bool Percent(unsigned p) { return Below(100) < p; }
  template <class T, std::size_t N>
  const T& Pick(const T (&a)[N]) {
    return a[Below(N)];
  }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[Below(v.size())];
  }

 private:
  std::uint64_t state_;
};

// Words of a Russian paper, in UTF-8; between them every letter of А..я occurs.
constexpr std::string_view kWords[] = {
    "стационарный",
    "теплопроводность",
    "стержень",
    "задача",
    "решение",
    "уравнение",
    "функция",
    "интеграл",
    "сумма",
    "ряд",
    "сходимость",
    "оценка",
    "погрешность",
    "температура",
    "коэффициент",
    "источник",
    "плотность",
    "граница",
    "условие",
    "область",
    "переменная",
    "производная",
    "значение",
    "величина",
    "точка",
    "отрезок",
    "длина",
    "поверхность",
    "распределение",
    "модель",
    "метод",
    "численный",
    "расчет",
    "член",
    "быстро",
    "убывают",
    "обозначим",
    "через",
    "имеет",
    "вид",
    "где",
    "если",
    "то",
    "при",
    "для",
    "что",
    "это",
    "как",
    "так",
    "также",
    "или",
    "и",
    "в",
    "на",
    "с",
    "по",
    "из",
    "от",
    "до",
    "за",
    "к",
    "о",
    "мы",
    "его",
    "ее",
    "их",
    "который",
    "такой",
    "один",
    "два",
    "три",
    "первый",
    "второй",
    "каждый",
    "любой",
    "является",
    "следует",
    "получаем",
    "находим",
    "докажем",
    "теорема",
    "лемма",
    "доказательство",
    "следствие",
    "замечание",
    "пример",
    "таблица",
    "объем",
    "разъяснение",
    "площадь",
    "общий",
    "еще",
    "ищем",
    "частный",
    "число",
    "вычисление",
    "функцию",
    "получаю",
    "чуть",
    "чисто",
    "цепочка",
    "шаг",
    "ширина",
    "жидкость",
    "энергия",
    "эксперимент",
    "щель",
    "хорошо",
    "характер",
    "гладкий",
    "фазовый",
    "юный",
    "зависимость",
    "знаменатель",
    "мощность",
    "ячейка",
    "явно",
    "подъем",
    "вещественный",
    "бесконечный",
    "предел",
    "норма",
    "пространство",
    "оператор",
    "собственный",
    "система",
    "ограниченный",
    "непрерывный",
    "множество",
    "последовательность",
    "будет",
    "можно",
    "нужно",
    "очевидно",
    "поэтому",
    "однако",
    "причем",
    "тогда",
    "здесь",
    "всюду",
    "почти",
};
// Names, for capitals that begin no sentence.
constexpr std::string_view kNames[] = {
    "Юрьев",    "Чебышев", "Эйлер",       "Жуков",     "Фурье",   "Шмидт",  "Щукин", "Цермело",
    "Гильберт", "Ляпунов", "Колмогоров",  "Бернштейн", "Зигмунд", "Харди",  "Ичкин", "Орлов",
    "Уткин",    "Москва",  "Новосибирск", "Ярославль", "Юпитер",  "Черный", "Эрмит",
};
constexpr std::string_view kLatinWords[] = {
    "heat",   "conduction", "thin",  "rod",  "steady", "state",    "Fourier",
    "series", "bound",      "error", "norm", "space",  "operator",
};

// A letter is its index 0..63 in А..я, which is also its CP1251 code less 0xC0.
using Word = std::vector<int>;

Word Letters(std::string_view utf8) {
  Word w;
  for (std::size_t i = 0; i + 1 < utf8.size(); i += 2) {
    unsigned cp = (static_cast<unsigned char>(utf8[i]) & 0x1F) << 6 |
                  (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
    w.push_back(static_cast<int>(cp - 0x410));
  }
  return w;
}

std::vector<Word> Decode(const std::string_view* words, std::size_t n) {
  std::vector<Word> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(Letters(words[i]));
  return out;
}

// SW's TeX form of each Latin-1 letter 0xC0..0xFF, 16 to a row; an empty form is a code that
// SW does not take as text, whose letter travels under a substitute code.
constexpr std::string_view kLatin1Forms[64] = {
    "\\`A",  "\\'A", "\\^A", "\\~A",  "\\\"A",  "\\AA",   "\\AE",   "\\c C",    // 0xC0
    "\\`E",  "\\'E", "\\^E", "\\\"E", "\\`I",   "\\'I",   "\\^I",   "\\\"I",    // 0xC8
    "\\Eth", "\\~N", "\\`O", "\\'O",  "\\^O",   "\\~O",   "\\\"O",  "",         // 0xD0
    "\\O",   "\\`U", "\\'U", "\\^U",  "\\\"U",  "\\'Y",   "",       "\\ss",     // 0xD8
    "\\`a",  "\\'a", "\\^a", "\\~a",  "\\\"a",  "\\aa",   "\\ae",   "\\c c",    // 0xE0
    "\\`e",  "\\'e", "\\^e", "\\\"e", "\\`\\i", "\\'\\i", "\\^\\i", "\\\"\\i",  // 0xE8
    "\\eth", "\\~n", "\\`o", "\\'o",  "\\^o",   "\\~o",   "\\\"o",  "",         // 0xF0
    "\\o",   "\\`u", "\\'u", "\\^u",  "\\\"u",  "\\'y",   "",       "\\\"y",    // 0xF8
};

// The four letters whose CP1251 codes SW does not take, in the forms of their substitutes.
constexpr int kChSmall = 0x37, kChCapital = 0x17, kYuSmall = 0x3E, kYuCapital = 0x1E;
std::string_view SubstituteForm(int letter) {
  switch (letter) {
    case kChSmall:
      return "?`";
    case kChCapital:
      return "!`";
    case kYuSmall:
      return "\x7F";
    case kYuCapital:
      return "\\yen";
    default:
      return {};
  }
}

// How a paragraph's letters are written: as SW does for a Cyrillic font with CP1251 codes,
// for a Latin-1 font with TeX forms, or as pasted text with raw CP1251 bytes throughout.
enum class Forms { kRaw, kTeX, kAnsi };

// A piece of a line: one letter's form or a run of other text. A control word (a backslash
// and letters) needs a terminator before whatever follows it.
struct Unit {
  std::string text;
  bool control_word = false;
};

bool IsControlWord(std::string_view s) {
  std::size_t b = s.rfind('\\');
  if (b == std::string_view::npos || b + 1 == s.size()) return false;
  for (char c : s.substr(b + 1))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

Unit LetterUnit(int letter, Forms forms) {
  std::string_view sub = SubstituteForm(letter);
  std::string text;
  if (forms != Forms::kAnsi && !sub.empty()) {
    text = sub;
  } else if (forms == Forms::kTeX) {
    text = kLatin1Forms[letter];
  } else {
    text = std::string(1, static_cast<char>(0xC0 + letter));
  }
  bool cw = IsControlWord(text);
  return {std::move(text), cw};
}

// A word of a paragraph: units that stand together, a blank before it unless glued.
struct Token {
  std::vector<Unit> units;
  bool letters = false;  // a Russian word, which SW may split with "%"
  bool glued = false;    // no blank before it
};

std::size_t Width(const Token& t) {
  std::size_t n = 0;
  for (const Unit& u : t.units) n += u.text.size() + u.control_word;
  return n;
}

// Builds one line at a time and writes finished lines, within an exact byte budget.
class Output {
 public:
  explicit Output(std::size_t size) : left_(size) {}

  // Room for a line of n bytes and its CR LF, leaving enough for the document's end.
  bool Fits(std::size_t n, std::size_t reserve) const { return n + 2 + reserve <= left_; }
  void Line(std::string_view text) {
    Put(text);
    Put("\r\n");
  }
  void Put(std::string_view s) {
    std::size_t n = s.size() < left_ ? s.size() : left_;
    std::fwrite(s.data(), 1, n, stdout);
    left_ -= n;
  }
  std::size_t left() const { return left_; }

 private:
  std::size_t left_;
};

constexpr std::size_t kEndReserve = 32;  // the closing line and a filler line fit in it

// Lays out tokens into lines of a paragraph, with SW's terminators after control words and
// its "%" where a word is split.
class LineBuilder {
 public:
  LineBuilder(Output& out, Rng& rng) : out_(out), rng_(rng) {}

  // False once the output has no room for more lines.
  bool room() const { return room_; }

  void Paragraph(const std::vector<Token>& tokens, std::size_t width) {
    for (const Token& t : tokens) {
      std::size_t w = Width(t) + (line_.empty() || t.glued ? 0 : 1);
      if (!line_.empty() && line_.size() + w > width) {
        if (t.letters && t.units.size() >= 5 && rng_.Percent(30)) {
          Split(t, width);
          continue;
        }
        EndLine(Break::kBetweenWords);
      }
      if (!line_.empty() && !t.glued) Add({" ", false});
      for (const Unit& u : t.units) Add(u);
    }
    EndLine(Break::kBetweenWords);
  }
  void Verbatim(std::string_view text) {
    if (!out_.Fits(text.size(), kEndReserve)) room_ = false;
    if (room_) out_.Line(text);
  }

 private:
  // Splits a word over two lines after the last letter that fits: with "%", or with nothing
  // when that letter's form is a control word (TeX ignores the line end after one). A word
  // with "\c c" in it is split inside that form, as SW does.
  void Split(const Token& t, std::size_t width) {
    std::size_t cut = 1, used = line_.size() + (t.glued ? 0 : 1);
    for (std::size_t i = 1; i + 1 < t.units.size(); ++i) {
      used += t.units[i - 1].text.size() + t.units[i - 1].control_word;
      if (used + 1 <= width) cut = i;
    }
    for (std::size_t i = 1; i + 1 < t.units.size(); ++i)
      if (t.units[i].text.starts_with("\\c ")) cut = i;
    if (!t.glued) Add({" ", false});
    for (std::size_t i = 0; i < cut; ++i) Add(t.units[i]);
    std::size_t rest = cut;
    if (t.units[cut].text.starts_with("\\c ")) {
      Add({"\\c", false});
      EndLine(Break::kInsideForm);
      Add({t.units[cut].text.substr(3), false});
      ++rest;
    } else {
      EndLine(Break::kInsideWord);
    }
    for (std::size_t i = rest; i < t.units.size(); ++i) Add(t.units[i]);
  }

  void Add(const Unit& u) {
    if (pending_control_word_) line_ += Terminator(u.text[0]);
    line_ += u.text;
    pending_control_word_ = u.control_word;
  }

  // What follows a control word so that TeX ends it where SW meant: "\ " keeps a blank.
  static std::string_view Terminator(char next) {
    auto b = static_cast<unsigned char>(next);
    if (b == ' ') return "\\";
    bool letter = (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
    return letter || b == '\\' || b >= 0x80 || (b >= '0' && b <= '9') ? " " : "";
  }

  // Where a line ends: between words, where a control word takes a blank so that TeX reads
  // on; inside a word, which "%" joins to the next line; inside a form.
  enum class Break { kBetweenWords, kInsideWord, kInsideForm };
  void EndLine(Break at) {
    if (at == Break::kBetweenWords && pending_control_word_) line_ += ' ';
    if (at == Break::kInsideWord && !pending_control_word_) line_ += '%';
    pending_control_word_ = false;
    Verbatim(line_);
    line_.clear();
  }

  Output& out_;
  Rng& rng_;
  std::string line_;
  bool pending_control_word_ = false;
  bool room_ = true;
};

// The paper: a preamble, then sections of paragraphs, formulas and SW's markup.
class Paper {
 public:
  // kMixed: each paragraph's forms drawn as SW's fonts would have them.
  static constexpr int kMixed = -1;

  Paper(Output& out, Rng& rng, int forms)
      : rng_(rng),
        only_(forms),
        lines_(out, rng),
        words_(Decode(kWords, std::size(kWords))),
        names_(Decode(kNames, std::size(kNames))) {}

  void Write(Output& out) {
    for (std::string_view l : kPreamble) lines_.Verbatim(l);
    while (lines_.room()) Block();
    out.Line("\\end{document}");
    // A comment line fills the size up exactly.
    if (out.left() >= 3) {
      out.Put("%");
      out.Line(std::string(out.left() - 2, '-'));
    }
    out.Put(std::string(out.left(), ' '));  // only for sizes below the preamble's
  }

 private:
  static constexpr std::string_view kPreamble[] = {
      "\\documentclass[12pt]{article}",
      "%TCIDATA{OutputFilter=LATEX.DLL}",
      "%TCIDATA{Created=Mon Mar 02 10:15:12 1998}",
      "%TCIDATA{LastRevised=Wed Mar 04 18:40:03 1998}",
      "\\usepackage{amsmath}",
      "\\usepackage{amsfonts}",
      "\\newtheorem{theorem}{Theorem}",
      "\\input tcilatex",
      "\\begin{document}",
      "",
  };

  void Block() {
    forms_ = PickForms();
    std::size_t kind = rng_.Below(100);
    if (kind < 6) {
      Heading();
    } else if (kind < 12) {
      Equation();
    } else if (kind < 15) {
      lines_.Verbatim("\\TeXButton{Fill}{\\hfill}");
    } else if (kind < 18) {
      List();
    } else {
      lines_.Paragraph(Sentences(rng_.Between(1, 6)), ParagraphWidth());
    }
    lines_.Verbatim("");
  }

  Forms PickForms() {
    std::size_t r = rng_.Below(100);
    if (only_ != kMixed) return static_cast<Forms>(only_);
    return r < 50 ? Forms::kRaw : r < 88 ? Forms::kTeX : Forms::kAnsi;
  }

  // Most lines wrap near 70; some paragraphs stand on one long line, a few past 255 bytes.
  std::size_t ParagraphWidth() {
    std::size_t r = rng_.Below(100);
    if (r < 80) return rng_.Between(60, 78);
    if (r < 98) return rng_.Between(100, 250);
    return rng_.Between(260, 400);
  }

  // A word in the paragraph's forms; each is laid out once and then copied.
  const Token& RussianWord(const Word& w, bool capital) {
    bool name = &w >= names_.data() && &w < names_.data() + names_.size();
    std::size_t index = name ? words_.size() + (&w - names_.data()) : &w - words_.data();
    Token& t = cache_[index * 6 + static_cast<std::size_t>(forms_) * 2 + capital];
    if (t.units.empty()) {
      t.letters = true;
      for (std::size_t i = 0; i < w.size(); ++i) {
        int letter = w[i];
        if (i == 0 && capital && letter >= 32) letter -= 32;
        t.units.push_back(LetterUnit(letter, forms_));
      }
    }
    return t;
  }

  static Token Text(std::string_view s, bool glued = false) {
    Token t;
    t.units.push_back({std::string(s), false});
    t.glued = glued;
    return t;
  }

  std::vector<Token> Sentences(std::size_t n) {
    std::vector<Token> out;
    for (std::size_t s = 0; s < n; ++s) Sentence(out);
    return out;
  }

  void Sentence(std::vector<Token>& out) {
    std::size_t n = rng_.Between(4, 16);
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t r = rng_.Below(100);
      if (i > 0 && r < 4) {
        out.push_back(Text(rng_.Pick(kInlineMath)));
      } else if (i > 0 && r < 7) {
        Wrapped(out, rng_.Percent(50) ? "\\QTR{userB}{" : "\\textbf{");
      } else if (i > 0 && r < 9) {
        out.push_back(Text(rng_.Pick(kNumbers)));
      } else if (i > 0 && r < 12) {
        out.push_back(RussianWord(rng_.Pick(names_), true));
      } else {
        out.push_back(RussianWord(rng_.Pick(words_), i == 0));
      }
      if (i + 1 < n && rng_.Percent(8)) out.push_back(Text(",", true));
    }
    out.push_back(Text(rng_.Percent(90) ? "." : ":", true));
  }

  // A few words inside a macro's braces; SW's bold wrapper is copied as it stands, so its
  // words are Latin ones.
  void Wrapped(std::vector<Token>& out, std::string_view open) {
    bool latin = open.starts_with("\\QTR");
    std::size_t n = rng_.Between(2, 8);
    for (std::size_t i = 0; i < n; ++i) {
      Token t = latin ? Text(rng_.Pick(kLatinWords)) : RussianWord(rng_.Pick(words_), false);
      if (i == 0) t.units.insert(t.units.begin(), Unit{std::string(open), false});
      if (i + 1 == n) t.units.push_back({"}", false});
      out.push_back(std::move(t));
    }
  }

  void Heading() {
    std::vector<Token> title;
    title.push_back(Text(rng_.Percent(60) ? "\\section{" : "\\subsection*{"));
    std::size_t n = rng_.Between(1, 5);
    for (std::size_t i = 0; i < n; ++i) {
      Token t = RussianWord(rng_.Pick(words_), i == 0);  // a copy, to glue
      t.glued = i == 0;
      title.push_back(std::move(t));
    }
    title.push_back(Text("}", true));
    lines_.Paragraph(title, 250);
  }

  void Equation() {
    lines_.Verbatim("\\begin{equation}");
    lines_.Verbatim(rng_.Pick(kDisplayMath));
    lines_.Verbatim("\\end{equation}");
  }

  void List() {
    lines_.Verbatim("\\begin{itemize}");
    for (std::size_t i = rng_.Between(2, 4); i > 0; --i) {
      std::vector<Token> item = Sentences(1);
      item.insert(item.begin(), Text("\\item"));
      lines_.Paragraph(item, rng_.Between(60, 78));
    }
    lines_.Verbatim("\\end{itemize}");
  }

  static constexpr std::string_view kInlineMath[] = {
      "$x_{k}$",
      "$T(x)$",
      "$\\dint_{0}^{l}T(x)\\,dx$",
      "$\\dsum_{k=1}^{n}a_{k}$",
      "$\\limfunc{lim}_{n\\rightarrow \\infty }x_{n}=0$",
      "$a\\text{ }b$",
      "$\\text{if }x>0$",
      "$\\lambda $",
      "$\\textstyle\\frac{1}{2}$",
      "$\\limfunc{sup}_{x}\\left| f\\right| $",
      "\\cite{Kol98}",
      "(\\ref{eq1})",
  };
  static constexpr std::string_view kNumbers[] = {
      "50\\%", "1998", "3,14", "0,5", "12", "[3]", "N~5", "\\S~2",
  };
  static constexpr std::string_view kDisplayMath[] = {
      "-\\lambda \\frac{d^{2}T}{dx^{2}}=q(x),\\qquad 0<x<l,\\text{ }",
      "T(x)=\\dsum_{k=1}^{\\infty }b_{k}\\sin \\frac{k\\pi x}{l}",
      "b_{k}=\\frac{2}{l}\\dint_{0}^{l}q(\\xi )\\sin \\frac{k\\pi \\xi }{l}\\,d\\xi ",
      "\\left| T(x)-T_{N}(x)\\right| \\leq \\dsum_{k>N}\\frac{C}{k^{2}}\\leq \\frac{C}{N}",
      "\\limfunc{lim}_{N\\rightarrow \\infty }\\left\\| T-T_{N}\\right\\| =0\\text{ }",
      "\\textbf{x}=\\left( x_{1},\\ldots ,x_{n}\\right) ^{T}",
  };

  Rng& rng_;
  int only_;
  LineBuilder lines_;
  std::vector<Word> words_, names_;
  Forms forms_ = Forms::kRaw;
  std::vector<Token> cache_ = std::vector<Token>((std::size(kWords) + std::size(kNames)) * 6);
};

// The DOS text: paragraphs wrapped under 80 columns, CR LF, only bytes that both code
// pages have (letters, Ё ё, ASCII), so that every converter takes the same input.
class Letter {
 public:
  explicit Letter(Rng& rng)
      : rng_(rng),
        words_(Decode(kWords, std::size(kWords))),
        names_(Decode(kNames, std::size(kNames))) {}

  void Write(Output& out) {
    while (true) {
      std::string para = Paragraph();
      std::size_t width = rng_.Between(60, 76);
      std::size_t start = 0;
      bool full = false;
      while (start < para.size() && !full) {
        std::size_t end = para.size();
        if (end - start > width) {
          end = para.rfind(' ', start + width);
          if (end == std::string::npos || end <= start) end = start + width;
        }
        std::string_view l(para.data() + start, end - start);
        if (!out.Fits(l.size(), 2))
          full = true;
        else
          out.Line(l);
        start = end + (end < para.size() && para[end] == ' ');
      }
      if (full || !out.Fits(0, 2)) break;
      out.Line("");
    }
    if (out.left() >= 2) out.Line(std::string(out.left() - 2, '-'));
    out.Put(std::string(out.left(), ' '));
  }

 private:
  static void Append(std::string& s, const std::vector<int>& w, bool capital) {
    for (std::size_t i = 0; i < w.size(); ++i) {
      int letter = w[i];
      if (i == 0 && capital && letter >= 32) letter -= 32;
      s += static_cast<char>(letter < 48 ? 0x80 + letter : 0xE0 + letter - 48);  // CP866
    }
  }

  std::string Paragraph() {
    std::string p;
    for (std::size_t s = rng_.Between(1, 6); s > 0; --s) {
      std::size_t n = rng_.Between(4, 14);
      for (std::size_t i = 0; i < n; ++i) {
        if (!p.empty()) p += ' ';
        std::size_t r = rng_.Below(100);
        if (i > 0 && r < 4) {
          p += std::to_string(rng_.Below(2000));
        } else if (i > 0 && r < 7) {
          Append(p, rng_.Pick(names_), true);
        } else if (i > 0 && r < 8) {
          p += rng_.Percent(50) ? "\xF0\xA6\xA8\xAA" : "\xF1\xAB\xAA\xA0";  // Ёжик, ёлка
        } else {
          Append(p, rng_.Pick(words_), i == 0);
        }
        if (i + 1 < n && rng_.Percent(8)) p += ',';
      }
      p += rng_.Percent(85) ? "." : rng_.Percent(50) ? "!" : "?";
    }
    return p;
  }

  Rng& rng_;
  std::vector<Word> words_, names_;
};

// ---- Inputs like real papers -------------------------------------------------------------
// The two kinds above are made for coverage: every form and every edge of the markup. These
// two are made for timing, with the statistics of real documents: Russian words drawn with
// the language's letter and word-length frequencies, LaTeX markup for a fixed share of the
// bytes, lines of about 60 bytes.

// How often each small letter а..я occurs in Russian text, per 10,000 letters (ё is counted
// with е).
constexpr unsigned kLetterFrequency[32] = {
    801, 159, 454, 170, 298, 849, 94, 165, 735, 121, 349, 440, 321, 670, 1097, 281,  // а..п
    473, 547, 626, 262, 26,  97,  48, 144, 73,  36,  4,   190, 174, 32,  64,   201,  // р..я
};
// How often a word has 1, 2, ... 14 letters, per 1,000 words.
constexpr unsigned kWordLengthFrequency[] = {60, 120, 110, 110, 110, 110, 100,
                                             90, 70,  50,  30,  20,  12,  8};

// An index into items, each drawn as often as its weight says: items are weights, or have
// a weight.
template <class T, std::size_t N>
std::size_t Weighted(Rng& rng, const T (&items)[N]) {
  auto weight = [](const T& item) -> unsigned {
    if constexpr (std::is_same_v<T, unsigned>)
      return item;
    else
      return item.weight;
  };
  unsigned total = 0;
  for (const T& item : items) total += weight(item);
  std::size_t r = rng.Below(total);
  std::size_t i = 0;
  while (r >= weight(items[i])) r -= weight(items[i++]);
  return i;
}

// A Russian word as letter indices 0..63 in А..я, a capital first where asked.
Word RandomWord(Rng& rng, bool capital) {
  Word w(Weighted(rng, kWordLengthFrequency) + 1);
  for (int& letter : w) letter = 32 + static_cast<int>(Weighted(rng, kLetterFrequency));
  if (capital) w[0] -= 32;
  return w;
}

// The pieces of a paper's markup, as SW writes them and as plain LaTeX does, with how often
// each comes.
struct MathPiece {
  std::string_view sw, plain;
  unsigned weight;
};
// Formulas.
constexpr MathPiece kMathPieces[] = {
    {"x", "x", 3},
    {"u", "u", 2},
    {"T", "T", 2},
    {"k", "k", 2},
    {"2", "2", 2},
    {"1", "1", 2},
    {"+", "+", 3},
    {"-", "-", 3},
    {"=", "=", 3},
    {"(x)", "(x)", 2},
    {",", ",", 3},
    {"_{k}", "_{k}", 2},
    {"^{2}", "^{2}", 2},
    {"_{n}", "_{n}", 1},
    {"_{i,j}", "_{i,j}", 1},
    {"\\alpha ", "\\alpha ", 6},
    {"\\lambda ", "\\lambda ", 6},
    {"\\varepsilon ", "\\varepsilon ", 3},
    {"\\pi ", "\\pi ", 5},
    {"\\xi ", "\\xi ", 2},
    {"\\Omega ", "\\Omega ", 2},
    {"\\partial ", "\\partial ", 6},
    {"\\frac{1}{2}", "\\frac{1}{2}", 3},
    {"\\frac{\\partial u}{\\partial t}", "\\frac{\\partial u}{\\partial t}", 2},
    {"\\leq ", "\\leq ", 4},
    {"\\infty ", "\\infty ", 2},
    {"\\in ", "\\in ", 4},
    {"\\,", "\\,", 8},
    {"\\dint_{0}^{l}", "\\int_{0}^{l}", 3},
    {"\\dsum_{k=1}^{\\infty }", "\\sum_{k=1}^{\\infty }", 3},
    {"\\limfunc{lim}_{n\\rightarrow \\infty }", "\\lim_{n\\to \\infty }", 1},
    {"\\text{ }", "\\quad ", 4},
    {"\\rightarrow ", "\\to ", 2},
    {"\\left( ", "\\left( ", 3},
    {"\\right) ", "\\right) ", 3},
    {"\\cdot ", "\\cdot ", 4},
    {"\\;", "\\;", 5},
    {"\\hat{u}", "\\hat{u}", 2},
    {"\\mathbf{x}", "\\mathbf{x}", 2},
    {"\\nabla ", "\\nabla ", 2},
    {"\\sigma ", "\\sigma ", 3},
    {"\\mu ", "\\mu ", 3},
};
// The markup between a paper's words that is not a formula.
constexpr MathPiece kTextMarkup[] = {
    {"\\cite{Kol98}", "\\cite{Kol98}", 3},
    {"(\\ref{eq3})", "(\\ref{eq3})", 3},
    {"\\label{eq5}", "\\label{eq5}", 1},
    {"\\QTR{userB}{Theorem}", "\\textbf{Theorem}", 1},
    {"\\S~2", "\\S~2", 1},
    {"50\\%", "50\\%", 1},
};

// Makes the markup of a real-like document, in SW's spelling or in plain LaTeX's.
class Markup {
 public:
  Markup(Rng& rng, bool sw) : rng_(rng), sw_(sw) {}

  std::string Formula(std::size_t pieces) {
    std::string f;
    for (std::size_t i = 0; i < pieces; ++i) f += Spelled(kMathPieces[Weighted(rng_, kMathPieces)]);
    return f;
  }
  // An inline formula or a citation, a reference...
  std::string Inline() {
    if (rng_.Percent(15)) return std::string(Spelled(kTextMarkup[Weighted(rng_, kTextMarkup)]));
    return "$" + Formula(rng_.Between(3, 10)) + "$";
  }

 private:
  std::string_view Spelled(const MathPiece& p) const { return sw_ ? p.sw : p.plain; }

  Rng& rng_;
  bool sw_;
};

// Keeps a share of the bytes of one sort against all: Wants() says whether the next piece
// should be of that sort.
class Share {
 public:
  explicit Share(unsigned percent) : percent_(percent) {}
  bool Wants() const { return of_sort_ * 100 < percent_ * (all_ + 1); }
  void Count(std::size_t of_sort, std::size_t all) { of_sort_ += of_sort, all_ += all; }

 private:
  unsigned percent_;
  std::size_t of_sort_ = 0, all_ = 0;
};

constexpr std::string_view kRealPreamble[] = {
    "\\documentclass[12pt]{article}",
    "%TCIDATA{OutputFilter=LATEX.DLL}",
    "%TCIDATA{Created=Mon Mar 02 10:15:12 1998}",
    "\\usepackage{amsmath}",
    "\\input tcilatex",
    "\\begin{document}",
    "",
};

// A paper as SW saves it, like a real one: 70 % of its bytes are the paper's own markup
// (formulas, references, SW's \dint and \limfunc), and half of its letters come in SW's TeX
// forms, in runs of words as the fonts change; lines of about 60 bytes. A backslash comes
// about every 6.5 bytes.
class RealPaper {
 public:
  RealPaper(Output& out, Rng& rng) : out_(out), rng_(rng), lines_(out, rng), markup_(rng, true) {}

  void Write() {
    for (std::string_view l : kRealPreamble) lines_.Verbatim(l);
    while (lines_.room()) Block();
    out_.Line("\\end{document}");
    if (out_.left() >= 3) {
      out_.Put("%");
      out_.Line(std::string(out_.left() - 2, '-'));
    }
    out_.Put(std::string(out_.left(), ' '));
  }

 private:
  void Block() {
    if (markup_share_.Wants() && rng_.Percent(25)) {
      Display();
    } else if (rng_.Percent(4)) {
      lines_.Paragraph(Heading(), 250);
    } else {
      lines_.Paragraph(Paragraph(), rng_.Between(70, 86));
    }
    lines_.Verbatim("");
  }

  void Display() {
    std::string formula = markup_.Formula(rng_.Between(8, 20));
    for (std::string_view l : {std::string_view("\\begin{equation}"), std::string_view(formula),
                               std::string_view("\\end{equation}")}) {
      markup_share_.Count(l.size(), l.size() + 2);
      lines_.Verbatim(l);
    }
  }

  std::vector<Token> Heading() {
    std::vector<Token> title{Text("\\section{")};
    for (std::size_t i = rng_.Between(1, 5); i > 0; --i)
      title.push_back(RussianWord(title.size() == 1));
    title[1].glued = true;
    title.push_back(Text("}", true));
    return title;
  }

  std::vector<Token> Paragraph() {
    std::vector<Token> tokens;
    bool sentence_start = true;
    for (std::size_t n = rng_.Between(15, 70); n > 0; --n) {
      if (!sentence_start && markup_share_.Wants()) {
        tokens.push_back(Text(markup_.Inline()));
        markup_share_.Count(Width(tokens.back()) + 1, Width(tokens.back()) + 1);
        continue;
      }
      tokens.push_back(RussianWord(sentence_start));
      markup_share_.Count(0, Width(tokens.back()) + 1);
      sentence_start = rng_.Percent(10);
      if (sentence_start) tokens.push_back(Text(".", true));
    }
    tokens.push_back(Text(".", true));
    return tokens;
  }

  // A Russian word in the forms of the font in use, which changes now and then.
  Token RussianWord(bool capital) {
    if (rng_.Percent(20)) forms_ = forms_ == Forms::kRaw ? Forms::kTeX : Forms::kRaw;
    Token t;
    t.letters = true;
    for (int letter : RandomWord(rng_, capital)) t.units.push_back(LetterUnit(letter, forms_));
    return t;
  }

  static Token Text(std::string s, bool glued = false) {
    Token t;
    t.units.push_back({std::move(s), false});
    t.glued = glued;
    return t;
  }

  Output& out_;
  Rng& rng_;
  LineBuilder lines_;
  Markup markup_;
  Share markup_share_{70};
  Forms forms_ = Forms::kRaw;
};

// A Russian LaTeX text in CP866, as a DOS user types it: 30 % of its bytes are Cyrillic
// letters, the rest markup, digits, blanks and punctuation; lines of about 58 bytes.
class RealText {
 public:
  RealText(Output& out, Rng& rng) : out_(out), rng_(rng), markup_(rng, false) {}

  void Write() {
    for (std::string_view l : {"\\documentclass[12pt]{article}", "\\usepackage[cp866]{inputenc}",
                               "\\usepackage[russian]{babel}", "\\begin{document}", ""})
      Line(l);
    while (room_) {
      if (cyrillic_.Wants() || !rng_.Percent(25)) {
        Paragraph();
      } else {
        std::string formula = markup_.Formula(rng_.Between(8, 20));
        for (std::string_view l : {std::string_view("\\begin{equation}"), std::string_view(formula),
                                   std::string_view("\\end{equation}")}) {
          cyrillic_.Count(0, l.size() + 2);
          Line(l);
        }
      }
      Line("");
    }
    if (out_.left() >= 2) out_.Line(std::string(out_.left() - 2, '%'));
    out_.Put(std::string(out_.left(), ' '));
  }

 private:
  void Line(std::string_view l) {
    if (!room_ || !out_.Fits(l.size(), 2)) {
      room_ = false;
      return;
    }
    out_.Line(l);
  }

  // Words and inline markup, wrapped between words; with the blank lines and the formulas'
  // short ones, the lines come to about 58 bytes.
  void Paragraph() {
    std::size_t width = rng_.Between(70, 86);
    std::string line;
    bool sentence_start = true;
    for (std::size_t n = rng_.Between(15, 70); n > 0 && room_; --n) {
      std::string piece;
      if (!sentence_start && !cyrillic_.Wants() && rng_.Percent(70)) {
        piece = markup_.Inline();
      } else {
        for (int letter : RandomWord(rng_, sentence_start))
          piece += static_cast<char>(letter < 48 ? 0x80 + letter : 0xE0 + letter - 48);  // CP866
        sentence_start = rng_.Percent(10);
        if (sentence_start) piece += '.';
      }
      if (!line.empty() && line.size() + 1 + piece.size() > width) {
        Line(line);
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += piece;
      std::size_t cyrillic = 0;
      for (char c : piece) cyrillic += static_cast<unsigned char>(c) >= 0x80;
      cyrillic_.Count(cyrillic, piece.size() + 1);
    }
    if (!line.empty()) Line(line + ".");
  }

  Output& out_;
  Rng& rng_;
  Markup markup_;
  Share cyrillic_{30};
  bool room_ = true;
};

// A DOS text of lines of one to three bytes (CP866 letters, Ё ё, digits), CR LF each: the
// cost of a line, with next to nothing in it.
void ShortLines(Output& out, Rng& rng) {
  constexpr std::string_view kBytes =
      "\x80\x8F\x97\x9E\xA0\xA5\xAF\xE0\xE7\xEE\xEF\xF0\xF1"
      "0123456789";
  while (out.Fits(3, 0)) {
    std::string line;
    for (std::size_t n = rng.Between(1, 3); n > 0; --n) line += kBytes[rng.Below(kBytes.size())];
    out.Line(line);
  }
  out.Put(std::string(out.left(), ' '));
}

// The same line over and over, CR LF after each; blanks fill what no whole line does.
void SameLines(Output& out, std::string_view piece, std::size_t pieces) {
  std::string line;
  for (std::size_t i = 0; i < pieces; ++i) line += piece;
  while (out.Fits(line.size(), 0)) out.Line(line);
  out.Put(std::string(out.left(), ' '));
}

bool ParseSize(const char* s, std::size_t& size) {
  char* end = nullptr;
  unsigned long long n = std::strtoull(s, &end, 10);
  if (end == s) return false;
  if (*end == 'k' || *end == 'K')
    n <<= 10, ++end;
  else if (*end == 'm' || *end == 'M')
    n <<= 20, ++end;
  if (*end) return false;
  size = static_cast<std::size_t>(n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t size = 0;
  std::string_view kind = argc > 1 ? argv[1] : "";
  std::string_view forms = argc > 4 ? argv[4] : "mixed";
  constexpr std::string_view kFormNames[] = {"raw", "tex", "ansi"};  // in the order of Forms
  int only = Paper::kMixed;
  for (int f = 0; f < 3; ++f)
    if (forms == kFormNames[f]) only = f;
  // The inputs of one line over and over: its piece and how many times a line holds it.
  struct Repeated {
    std::string_view kind, piece;
    std::size_t pieces;
  };
  constexpr Repeated kRepeated[] = {{"percents", "a%", 1},
                                    {"inputs", "\\input{", 9000},
                                    {"buttons", "\\TeXButton{b}{", 5000},
                                    {"arguments", "{\\x\t%\r\n", 1}};
  const Repeated* repeated = nullptr;
  for (const Repeated& r : kRepeated)
    if (kind == r.kind) repeated = &r;
  if (argc < 3 ||
      argc > (kind == "sw" ? 5
              : repeated   ? 3
                           : 4) ||
      (kind != "sw" && kind != "cp866" && kind != "short" && kind != "paper" &&
       kind != "doslatex" && !repeated) ||
      !ParseSize(argv[2], size) || (only == Paper::kMixed && forms != "mixed")) {
    std::fprintf(stderr,
                 "usage: cyr-bench-input sw SIZE[k|m] [SEED [mixed|raw|tex|ansi]]\n"
                 "       cyr-bench-input cp866|short|paper|doslatex SIZE[k|m] [SEED]\n"
                 "       cyr-bench-input percents|inputs|buttons|arguments SIZE[k|m]\n");
    return 2;
  }
  Rng rng(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1998);
  static char buf[1 << 16];
  std::setvbuf(stdout, buf, _IOFBF, sizeof buf);
  Output out(size);
  if (repeated) {
    SameLines(out, repeated->piece, repeated->pieces);
  } else if (kind == "sw") {
    Paper paper(out, rng, only);
    paper.Write(out);
  } else if (kind == "short") {
    ShortLines(out, rng);
  } else if (kind == "paper") {
    RealPaper(out, rng).Write();
  } else if (kind == "doslatex") {
    RealText(out, rng).Write();
  } else {
    Letter letter(rng);
    letter.Write(out);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
