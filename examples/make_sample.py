#!/usr/bin/env python3
"""Makes the papers of examples/ as SW saves them (NAME.tex) from their readable sources
(NAME.src), and the lists of their Russian words that the typesetting test expects back
(tests/export/data/NAME-words.txt); and the same for the papers shaped like SW 2.x and 5.x
saves in tests/export/data/papers/, which the test of pandoc's reading takes, their word
lists beside them.

A source is UTF-8 text, one line for each line of the paper (but for the split cedilla
below). ASCII goes through unchanged; each Russian letter is written the way SW saves it in
the current mode:

  {{raw}}   CP1251 bytes, but for the four letters SW carries under substitute codes:
            ч "?`", Ч "!`", ю the byte 0x7F, Ю "\\yen"
  {{tex}}   SW's TeX forms of the Latin-1 letter with the same code (\\`A, \\aa, \\'\\i, \\c c,
            ...), the four substitute letters as in {{raw}}
  {{ansi}}  CP1251 bytes for every letter, text pasted from elsewhere
  {{c/}}    before з or З in {{tex}}: SW splits the cedilla, "\\c" ends the line and the
            next line begins with c or C

Punctuation of CP1251 (« » — № ...) is its raw byte in every mode.

A form that ends in a control word gets what TeX needs after it: a blank before a letter
or a backslash, "\\" before a blank (a control space), nothing before "}" or other
punctuation. Where such a form ends a line that the source continues with "%", it stands
alone at the line end, as SW writes it: TeX ignores the line end after a control word.

Ё and ё are always raw bytes. The caption of a floating picture (\\FRAME{f...}) is left
out of the words, since the float may stand anywhere on its page; so are the words of the
paper's comments, which the word list names on a line of their own as words no reader may
see. A source without "\\begin{document}" is a chapter file, all body.

  python3 examples/make_sample.py           rewrite the papers and word lists
  python3 examples/make_sample.py --check   only compare them with what they should be
"""
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
WORDS = HERE.parent / "tests" / "export" / "data"
PAPERS = ("sample", "oldstyle", "packages", "report", "chapter", "quotes")
SAVES = WORDS / "papers"
SAVED_PAPERS = ("sw2-string", "sw2-lab", "sw5-heat", "sw5-notes")

MAX_LINE = 65535  # the filter reads at most this many bytes of a line

# SW's TeX form of each Latin-1 letter 0xC0..0xFF, 16 to a row. None marks the codes that
# SW does not take as text (x, /, the thorns): their Russian letters use substitute codes.
LATIN1_FORMS = [
    # 0xC0
    "\\`A", "\\'A", "\\^A", "\\~A", '\\"A', "\\AA", "\\AE", "\\c C",
    "\\`E", "\\'E", "\\^E", '\\"E', "\\`I", "\\'I", "\\^I", '\\"I',
    # 0xD0
    "\\Eth", "\\~N", "\\`O", "\\'O", "\\^O", "\\~O", '\\"O', None,
    "\\O", "\\`U", "\\'U", "\\^U", '\\"U', "\\'Y", None, "\\ss",
    # 0xE0
    "\\`a", "\\'a", "\\^a", "\\~a", '\\"a', "\\aa", "\\ae", "\\c c",
    "\\`e", "\\'e", "\\^e", '\\"e', "\\`\\i", "\\'\\i", "\\^\\i", '\\"\\i',
    # 0xF0
    "\\eth", "\\~n", "\\`o", "\\'o", "\\^o", "\\~o", '\\"o', None,
    "\\o", "\\`u", "\\'u", "\\^u", '\\"u', "\\'y", None, '\\"y',
]
assert len(LATIN1_FORMS) == 64

SUBSTITUTES = {"ч": b"?`", "Ч": b"!`", "ю": b"\x7f", "Ю": b"\\yen"}

CONTROL_WORD = re.compile(rb"\\[A-Za-z]+$")  # a form that TeX ends at the next non-letter


def cp1251(letter):
    return letter.encode("cp1251")[0]


def is_russian(ch):
    return "А" <= ch <= "я" or ch in "Ёё"


def punctuation(ch):
    """A CP1251 character that is no Russian letter (« » — №, ...): SW saves it as its
    raw byte in every mode."""
    try:
        code = ch.encode("cp1251")
    except UnicodeEncodeError:
        return False
    return code[0] >= 0x80 and code[0] not in (0xA1, 0xA5, 0xBF) and not is_russian(ch)


def form(letter, mode):
    """The bytes SW writes for one Russian letter in the given mode."""
    if mode == "ansi" or letter in "Ёё":  # SW has no TeX form for the codes of Ё and ё
        return bytes([cp1251(letter)])
    if letter in SUBSTITUTES:
        return SUBSTITUTES[letter]
    if mode == "raw":
        return bytes([cp1251(letter)])
    return LATIN1_FORMS[cp1251(letter) - 0xC0].encode("ascii")


def terminator(word, next_bytes):
    """What follows a control word so that TeX ends it where SW meant."""
    if next_bytes is None:  # the end of a line that TeX reads on
        return b" "
    nxt = next_bytes[:1]
    if nxt == b" ":
        return b"\\"  # "\ " keeps the blank
    if nxt.isalnum() or nxt == b"\\" or nxt >= b"\x80":
        return b" "
    # TeX needs nothing before punctuation; SW's "\o" and "\O" take a blank all the same.
    return b" " if word in (b"\\o", b"\\O") else b""


def continues(line):
    """A line that ends in "%" joins the next, unless the "%" is TeX's percent sign "\\%"."""
    return re.search(r"(?<!\\)(\\\\)*%$", line) is not None


def parse(line):
    """Splits a source line into (item, mode-or-marker) pairs."""
    return re.split(r"(\{\{(?:raw|tex|ansi|c/)\}\})", line)


class Maker:
    def __init__(self):
        self.mode = "raw"
        self.out = []  # finished lines, bytes without line ends

    def line(self, text):
        joined = continues(text)
        if joined:
            text = text[:-1]
        pieces = []  # (bytes, is_letter_form) in order
        cuts = []  # indexes in pieces after which SW broke the line
        split_next = False
        for part in parse(text):
            if part in ("{{raw}}", "{{tex}}", "{{ansi}}"):
                self.mode = part[2:-2]
                continue
            if part == "{{c/}}":
                split_next = True
                continue
            for ch in part:
                if is_russian(ch):
                    if split_next:
                        if self.mode != "tex" or ch not in "зЗ":
                            sys.exit(f"{{{{c/}}}} must stand before з or З in tex mode: {text}")
                        pieces.append((b"\\c", False))
                        cuts.append(len(pieces))
                        pieces.append((b"c" if ch == "з" else b"C", False))
                        split_next = False
                    else:
                        pieces.append((form(ch, self.mode), True))
                elif ord(ch) < 0x80:
                    pieces.append((ch.encode("ascii"), False))
                elif punctuation(ch):
                    pieces.append((ch.encode("cp1251"), False))
                else:
                    sys.exit(f"not a letter of the convention: {ch!r} in {text}")
        # Terminators after control words, now that every piece is known.
        lines = [[]]
        for i, (b, letter) in enumerate(pieces):
            if i in cuts:
                lines.append([])
            lines[-1].append(b)
            if letter and CONTROL_WORD.search(b):
                if i + 1 < len(pieces):
                    lines[-1].append(terminator(b, pieces[i + 1][0]))
                elif joined:
                    joined = False  # the line end after a control word is the join
                else:
                    lines[-1].append(terminator(b, None))
        if joined:
            lines[-1].append(b"%")
        self.out.extend(b"".join(line) for line in lines)

    def sample(self):
        for n, line in enumerate(self.out, 1):
            if len(line) > MAX_LINE:
                sys.exit(f"line {n} has {len(line)} bytes, more than {MAX_LINE}")
        return b"".join(line + b"\r\n" for line in self.out)


FLOAT_CAPTION = re.compile(r"(\\FRAME\{f[^{}]*\}(?:\{[^{}]*\}){3})\{\\Qcb\{[^{}]*\}\}")


COMMENT = re.compile(r"(?<!\\)((?:\\\\)*)%")  # a "%" after an even run of backslashes


def expected_words(where, source_lines):
    """The Russian words a reader sees in the typeset paper, one paragraph to a line, and
    a line "! ..." of the words in its comments, which no reader may see."""
    body = source_lines
    if "\\begin{document}" in body:  # a chapter file is all body
        body = body[body.index("\\begin{document}") + 1:]
    if "\\end{document}" in body:
        body = body[: body.index("\\end{document}")]
    text = ""
    comments = ""
    for line in body:
        line = re.sub(r"\{\{[^}]*\}\}", "", line)
        comment = COMMENT.search(line)
        if comment:  # a comment takes its line end with it
            text += line[: comment.end(1)]
            comments += line[comment.end():] + "\n"
        else:
            text += line + "\n"
    text = FLOAT_CAPTION.sub(r"\1{}", text)
    for arg in re.findall(r"\\QTR\{userB\}\{[^}]*\}|\\TeXButton\{[^}]*\}", text):
        # The filter copies this markup without recoding it: no Russian may stand there.
        if any(is_russian(ch) for ch in arg):
            sys.exit(f"Russian inside SW's markup would stay in SW's codes: {arg}")
    paragraphs = []
    for para in re.split(r"\n\s*\n", text):
        words = re.findall(r"[ЁёА-Яа-я]+", para)
        if words:
            paragraphs.append(" ".join(words))
    name = where.stem
    head = (f"# The Russian words of {where.relative_to(HERE.parent)} in reading order, one "
            "paragraph to a\n# line; made by examples/make_sample.py.\n")
    hidden = re.findall(r"[ЁёА-Яа-я]+", comments)
    seen = set(" ".join(paragraphs).split())
    if seen.intersection(hidden):
        sys.exit(f"{name}: words of comments that the text uses too: {seen.intersection(hidden)}")
    if hidden:
        head += "# The words of its comments, which must not be typeset:\n! " + " ".join(hidden) + "\n"
    return (head + "\n".join(paragraphs) + "\n").encode("utf-8")


def main():
    wanted = {}
    papers = [(HERE, name, WORDS) for name in PAPERS]
    papers += [(SAVES, name, SAVES) for name in SAVED_PAPERS]
    for folder, name, words in papers:
        source_lines = (folder / f"{name}.src").read_text(encoding="utf-8").splitlines()
        maker = Maker()
        for line in source_lines:
            maker.line(line)
        wanted[folder / f"{name}.tex"] = maker.sample()
        wanted[words / f"{name}-words.txt"] = expected_words(folder / f"{name}.tex", source_lines)
    if sys.argv[1:] == ["--check"]:
        stale = [p for p, data in wanted.items() if not p.exists() or p.read_bytes() != data]
        for p in stale:
            print(f"{p} is out of date: run {pathlib.Path(__file__).name}")
        sys.exit(1 if stale else 0)
    for path, data in wanted.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


if __name__ == "__main__":
    main()
