#!/usr/bin/env bash
# The real consumer: cyrout's output of the sample paper, typeset by LaTeX in compatibility
# mode with cyr866.sty beside it, must give back the paper's Russian text word for word.
#
#   typeset_test.sh CYROUT SAMPLE.tex CYR866.sty EXPECTED-WORDS.txt
#
# EXPECTED-WORDS.txt is UTF-8; its lines that begin with "#" are comments. Only Russian
# words are compared, in order: what pdftotext makes of formulas and page numbers is no
# business of this test. Exits 77 (skipped) where TeX Live or poppler is missing.
set -euo pipefail

absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
cyrout=$(absolute "$1") sample=$(absolute "$2") style=$(absolute "$3") words=$(absolute "$4")
skip=77

for tool in pdflatex pdftotext kpsewhich; do
  if ! command -v "$tool" >/dev/null; then
    case $tool in
      pdftotext) echo "SKIPPED: pdftotext not installed (Debian: poppler-utils)" ;;
      *) echo "SKIPPED: $tool not installed (Debian: texlive-latex-base)" ;;
    esac
    exit $skip
  fi
done
for file in t2aenc.def cp866.def t2acmr.fd; do
  if ! kpsewhich "$file" >/dev/null; then
    echo "SKIPPED: $file not found (Debian: texlive-lang-cyrillic)"
    exit $skip
  fi
done
if ! kpsewhich cmap.sty >/dev/null; then
  echo "SKIPPED: cmap.sty not found (Debian: texlive-latex-recommended)"
  exit $skip
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/cyrout-typeset.XXXXXX")
keep=0
trap '[ $keep = 1 ] || rm -rf "$work"' EXIT
fail() {
  keep=1
  echo "FAILED: $*" >&2
  echo "(files kept in $work)" >&2
  exit 1
}
cd "$work"

# Without a controlling terminal cyrout shows nothing, so the test leaves the terminal of
# whoever runs it alone.
detach=()
command -v setsid >/dev/null && detach=(setsid -w)
status=0
"${detach[@]}" "$cyrout" "$sample" '[12pt,cyr866]{article}' </dev/null >cyrout.out || status=$?
[ $status = 0 ] || fail "cyrout exited with $status: $(cat cyrout.out)"
[ -s output.tex ] || fail "cyrout wrote no output.tex"
head -c 40 output.tex | grep -q '^\\documentstyle\[12pt,cyr866\]{article}' ||
  fail "output.tex does not begin with the \\documentstyle line"

cp "$style" .
status=0
pdflatex -interaction=batchmode -halt-on-error output.tex >/dev/null 2>&1 || status=$?
if [ $status != 0 ] || [ ! -s output.pdf ]; then
  # The log is in CP866 wherever it quotes the document.
  grep -a -A3 '^!' output.log | iconv -f CP866 -t UTF-8 -c >&2 || true
  fail "pdflatex exited with $status"
fi
pdftotext -enc UTF-8 output.pdf output.txt

# Russian words, one to a line: runs of the UTF-8 letters А..я (D0 90..D1 8F), taken byte
# by byte so that no UTF-8 locale is needed. A word hyphenated at a line end is one word.
cyrillic=$'(\xd0[\x90-\xbf]|\xd1[\x80-\x8f])+'
russian_words() {
  sed -e ':a' -e '/-$/{N;s/-\n//;ba}' | LC_ALL=C grep -aoE "$cyrillic" || true
}
grep -v '^#' "$words" | russian_words >expected.words
russian_words <output.txt >typeset.words
[ -s expected.words ] || fail "no Russian words in $words"

if ! diff -u expected.words typeset.words >words.diff; then
  echo "Russian words that differ (- expected, + typeset):" >&2
  head -n 60 words.diff >&2
  fail "the typeset text does not give back the sample's Russian words"
fi
echo "PASSED: $(wc -l <expected.words) Russian words came back from the typeset PDF"
