#!/usr/bin/env bash
# Every character of Latin-1 and of CP1250 (the Central European alphabets) that neither
# SW's codes nor CP866 have, and Ґ, in a UTF-8 paper: cyrout writes it as a LaTeX form in
# the CP866 output and as itself under --utf8, and each engine that an output serves must
# typeset it so that pdftotext gives the same character back (composed, NFC), with the
# letter and the blank after it still there.
#
#   latin_letters_test.sh CYROUT TEXDIR ENGINE
#
# ENGINE pdflatex typesets both outputs, xelatex and lualatex the UTF-8 one. Where T2A has
# no glyph of its own, TeX builds the letter and the PDF's text says how: Ł ł as L l with
# a stroke that is no character, Ą ą Ę ę with a spacing ogonek after the letter, ì í î ï
# over a dotless i, and Đ, whose glyph is Ð's, as Ð. Exits 77 (skipped) where TeX Live,
# its fonts, poppler or python3 are missing.
set -euo pipefail

. "$(dirname "$0")/../scratch.sh"
cyrout=$(absolute "$1") texdir=$(absolute "$2") engine=$3
. "$(dirname "$0")/../skip.sh"

case $engine in
  pdflatex) package=texlive-latex-base ;;
  xelatex) package=texlive-xetex ;;
  lualatex) package=texlive-luatex ;;
  *) echo "unknown engine $engine" >&2 && exit 2 ;;
esac
need_commands "$engine:$package" pdftotext:poppler-utils kpsewhich:texlive-latex-base python3:python3
need_tex_files texlive-latex-recommended cmap.sty
if [ "$engine" = pdflatex ]; then
  need_tex_files "texlive-lang-cyrillic, texlive-latex-recommended" t2aenc.def cp866.def t2acmr.fd ts1cmr.fd
else
  fc-list ':family=CMU Serif' | grep -q . || skip "the font CMU Serif is not installed (Debian: fonts-cmu)"
fi

scratch cyrout-latin-letters
case=

failing_case() { echo "$engine, $case"; }

# The paper: one line "HEX q<c>q <c> q" for each character.
python3 - <<'EOF'
chars = set()
for page, first in (("latin-1", 0xA0), ("cp1250", 0x80)):
    for b in range(first, 0x100):
        try:
            chars.add(bytes([b]).decode(page))
        except UnicodeDecodeError:
            pass
def has(page, c):
    try:
        c.encode(page)
        return True
    except UnicodeEncodeError:
        return False
foreign = sorted(c for c in chars if not has("cp1251", c) and not has("cp866", c)) + ["Ґ"]
with open("paper.tex", "w", encoding="utf-8", newline="\r\n") as f:
    f.write("\\documentclass{article}\n\\begin{document}\n")
    for c in foreign:
        f.write("%04X q%sq %s q\\par\n" % (ord(c), c, c))
    f.write("\\end{document}\n")
EOF
count=$(grep -c ' q\\par' paper.tex)

# TEX PDF BUILT: typesets TEX with the engine and compares the PDF's text with the paper's
# lines, letters that TeX builds in T2A given as built where BUILT is "built".
typeset() {
  local tex=$1 pdf=$2 built=$3 status=0 error
  TEXINPUTS="$texdir:" "$engine" -halt-on-error -interaction=nonstopmode -jobname "${pdf%.pdf}" \
    "$tex" >"$pdf.out" 2>&1 || status=$?
  if [ $status != 0 ] || [ ! -s "$pdf" ]; then
    grep -a -A3 '^!' "${pdf%.pdf}.log" >&2 || true
    fail "$engine exited with $status"
  fi
  for error in 'Undefined control sequence' 'LaTeX Error' 'Missing character' 'not set up'; do
    ! grep -aq "$error" "${pdf%.pdf}.log" || fail "the log says \"$error\""
  done
  pdftotext -enc UTF-8 "$pdf" "${pdf%.pdf}.txt"
  python3 - "${pdf%.pdf}.txt" "$built" <<'EOF' || fail "some characters do not come back"
import sys, unicodedata
text, built = open(sys.argv[1], encoding="utf-8").read(), sys.argv[2] == "built"
text = unicodedata.normalize("NFC", text.replace("\f", ""))
got = {}
for line in text.split("\n"):
    words = line.split()
    if words:
        got[words[0]] = " ".join(words)
T2A_BUILT = {"Ł": "L", "ł": "l", "Ą": "A˛", "ą": "a˛", "Ę": "E˛", "ę": "e˛", "Đ": "Ð",
             "ì": "ı\u0300", "í": "ı\u0301", "î": "ı\u0302", "ï": "ı\u0308"}
bad = 0
for line in open("paper.tex", encoding="utf-8"):
    if not line.endswith("q\\par\n"):
        continue
    code = line.split()[0]
    c = chr(int(code, 16))
    shown = T2A_BUILT.get(c, c) if built else c
    want = "%s q%sq %s q" % (code, shown, shown)
    if got.get(code) != want:
        print("U+%s: want \"%s\", typeset \"%s\"" % (code, want, got.get(code, "(no line)")),
              file=sys.stderr)
        bad += 1
sys.exit(1 if bad else 0)
EOF
}

if [ "$engine" = pdflatex ]; then
  case="CP866 output"
  "$cyrout" -q -o cp866.tex paper.tex '[12pt,cyr866]{article}' || fail "cyrout exited with $?"
  ! grep -aq '?' cp866.tex || fail "a character became the stand-in ?"
  typeset cp866.tex cp866.pdf built
fi
case="UTF-8 output"
"$cyrout" -q --utf8 -o utf8.tex paper.tex '[12pt]{article}' || fail "cyrout --utf8 exited with $?"
typeset utf8.tex utf8.pdf "$([ "$engine" = pdflatex ] && echo built || echo as-is)"
echo "PASSED ($engine): $count characters came back from the typeset PDF"
