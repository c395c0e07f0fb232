#!/usr/bin/env bash
# A book as a user uploads it: cyrout --book writes a folder, the folder alone is moved to a
# fresh place and typeset there by pdflatex with no TEXINPUTS and a scratch HOME (no texmf
# of the user's helps), and the PDF gives back the book's Russian words in order.
#
#   book_typeset_test.sh CYROUT BOOK-SOURCES EXPECTED-WORDS.txt [PARAMETER...]
#
# BOOK-SOURCES is copied first: the book is made from the copy, whose files must not change.
# EXPECTED-WORDS.txt is UTF-8, its "#" lines comments. Exits 77 (skipped) where TeX Live or
# poppler is missing.
set -euo pipefail

. "$(dirname "$0")/../scratch.sh"
cyrout=$(absolute "$1") sources=$(absolute "$2") words=$(absolute "$3")
shift 3
. "$(dirname "$0")/../skip.sh"

need_commands pdflatex:texlive-latex-base pdftotext:poppler-utils kpsewhich:texlive-latex-base
need_tex_files "texlive-lang-cyrillic, texlive-latex-recommended" t2aenc.def cp866.def t2acmr.fd graphicx.sty amsmath.sty
# The fonts that METAFONT makes stay where TeX keeps them for this user: a cache, which
# finds no input file.
fonts=$(kpsewhich -var-value TEXMFVAR)

parameters="$*"
failing_case() { echo "cyrout --book, parameters $parameters"; }
scratch cyrout-book
cp -r "$sources" src
(cd src && find . -type f -exec sha256sum {} + | LC_ALL=C sort) >sources.before

detach=()
command -v setsid >/dev/null && detach=(setsid -w)
status=0
"${detach[@]}" "$cyrout" --book book src/master.tex "$@" </dev/null >cyrout.out 2>&1 || status=$?
# The fixture names a file outside its folder, which the book leaves out.
[ $status = 0 ] || [ $status = 20 ] || fail "cyrout exited with $status: $(cat cyrout.out)"
(cd src && find . -type f -exec sha256sum {} + | LC_ALL=C sort) >sources.after
cmp -s sources.before sources.after || fail "the sources changed: $(diff sources.before sources.after)"

mkdir -p upload home
cp -r book upload/
cd upload/book
status=0
for pass in 1 2; do
  env -u TEXINPUTS HOME="$work/home" TEXMFHOME="$work/home/texmf" TEXMFVAR="$fonts" \
    pdflatex -halt-on-error -interaction=nonstopmode master.tex >"$work/pdflatex.out" 2>&1 ||
    status=$?
  [ $status = 0 ] || break
done
if [ $status != 0 ] || [ ! -s master.pdf ]; then
  grep -a -A3 '^!' master.log | iconv -f CP866 -t UTF-8 -c >&2 || true
  fail "pdflatex exited with $status"
fi
for error in 'Undefined control sequence' 'LaTeX Error' 'File .* not found'; do
  ! grep -aqE "$error" master.log || fail "the log says \"$error\""
done
# Both figures in the PDF: the \includegraphics of a chapter and SW's \FRAME of the chapter
# that the book renamed.
for picture in fig/graph.png fig/scheme.png; do
  grep -aqF "<$picture" master.log || fail "the picture $picture is not in the PDF"
done
# Every file that TeX read came from the book's folder or from TeX Live itself.
grep -aoE '\((/[^ ()]+|\./[^ ()]+)' master.log | grep -avE "^\((/usr/share/|$fonts|\./)" &&
  fail "TeX read a file from outside the book and TeX Live"
pdftotext -enc UTF-8 master.pdf "$work/output.txt"

cyrillic=$'(\xd0[\x81\x90-\xbf]|\xd1[\x80-\x8f\x91])+'
russian_words() {
  { LC_ALL=C grep -aE "$cyrillic" || true; } | sed -e ':a' -e '/-$/{N;s/-\n[[:space:]]*//;ba}' |
    { LC_ALL=C grep -aoE "$cyrillic" || true; }
}
cd "$work"
grep -v '^#' "$words" | russian_words >expected.words
russian_words <output.txt >typeset.words
[ -s expected.words ] || fail "no Russian words in $words"
missing=$(awk 'NR == FNR { want[++n] = $0; next }
               i < n && $0 == want[i + 1] { i++ }
               END { if (i < n) printf "%d %s", i + 1, want[i + 1] }' expected.words typeset.words)
[ -z "$missing" ] || fail "expected word ${missing%% *}, \"${missing#* }\", is not in the typeset book after the words before it"
echo "PASSED: $(wc -l <expected.words) Russian words of the book came back (parameters $parameters)"
