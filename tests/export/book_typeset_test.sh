#!/usr/bin/env bash
# A book as a user uploads it: cyrout --book writes a folder, the folder alone is moved to a
# fresh place and typeset there by one TeX engine with no TEXINPUTS and a scratch HOME (no
# texmf of the user's helps), BibTeX run where the book has a database, and the PDF gives
# back the book's Russian words in order and holds each of its pictures.
#
#   book_typeset_test.sh ENGINE ENCODING FORM EXIT CYROUT BOOK-SOURCES EXPECTED-WORDS.txt
#                        [PARAMETER...]
#
# ENGINE is pdflatex, xelatex or lualatex; ENCODING cp866 (cyrout's own) or utf8 (--utf8).
# FORM is the form of the sources: as-is; sw-master, every text file saved in SW's 8-bit
# codes (Cyrillic letters as CP1251, accented Latin ones as Latin-1, as SW takes them) with
# the names on disk as they are; sw-names, that and every name on disk in those bytes too.
# EXIT is cyrout's exit status (20 where the book leaves out a file that it names).
# BOOK-SOURCES is copied first: the book is made from the copy, whose files must not
# change. EXPECTED-WORDS.txt is UTF-8, its "#" lines comments. Exits 77 (skipped) where TeX
# Live, the engine's fonts or poppler are missing.
set -euo pipefail

. "$(dirname "$0")/../scratch.sh"
engine=$1 encoding=$2 form=$3 exit_status=$4
cyrout=$(absolute "$5") sources=$(absolute "$6") words=$(absolute "$7")
shift 7
. "$(dirname "$0")/../skip.sh"

case $engine in
  pdflatex) package=texlive-latex-base ;;
  xelatex) package=texlive-xetex ;;
  lualatex) package=texlive-luatex ;;
  *) echo "unknown engine $engine" >&2 && exit 2 ;;
esac
need_commands "$engine:$package" pdftotext:poppler-utils pdfimages:poppler-utils \
  kpsewhich:texlive-latex-base bibtex:texlive-binaries iconv:libc-bin
need_tex_files "texlive-latex-recommended" graphicx.sty amsmath.sty
if [ "$engine" = pdflatex ]; then
  need_tex_files texlive-lang-cyrillic t2aenc.def cp866.def t2acmr.fd
else
  need_tex_files texlive-latex-recommended fontspec.sty
  need_commands fc-list:fontconfig
  fc-list ':family=CMU Serif' | grep -q . || skip "the font CMU Serif is not installed (Debian: fonts-cmu)"
fi
options=()
[ "$encoding" = utf8 ] && options=(--utf8)
# The fonts that METAFONT makes and the font names that luaotfload gathers stay where TeX
# keeps them for this user: caches, which find no input file.
fonts=$(kpsewhich -var-value TEXMFVAR)

parameters="$*"
failing_case() { echo "cyrout ${options[*]} --book, $engine, $form, parameters $parameters"; }
scratch cyrout-book
cp -r "$sources" src

# SW's 8-bit codes of UTF-8 text: the Cyrillic letters in CP1251, é in Latin-1.
sw_bytes() { sed 's/é/@E9@/g' | iconv -f UTF-8 -t CP1251 | sed 's/@E9@/\xE9/g'; }
if [ "$form" != as-is ]; then
  while IFS= read -r -d '' file; do
    sw_bytes <"$file" >"$file.sw" && mv "$file.sw" "$file"
  done < <(find src -type f -name '*.tex' -print0)
fi
if [ "$form" = sw-names ]; then
  # Deepest first, so that a folder is renamed after the files in it.
  while IFS= read -r -d '' path; do
    name=$(basename "$path") sw=$(basename "$path" | sw_bytes)
    [ "$name" = "$sw" ] || mv "$path" "$(dirname "$path")/$sw"
  done < <(find src -mindepth 1 -depth -print0)
fi
(cd src && find . -type f -exec sha256sum {} + | LC_ALL=C sort) >sources.before

detach=()
command -v setsid >/dev/null && detach=(setsid -w)
status=0
"${detach[@]}" "$cyrout" "${options[@]}" --book book src/master.tex "$@" </dev/null >cyrout.out 2>&1 ||
  status=$?
[ $status = "$exit_status" ] || fail "cyrout exited with $status, not $exit_status: $(cat cyrout.out)"
(cd src && find . -type f -exec sha256sum {} + | LC_ALL=C sort) >sources.after
cmp -s sources.before sources.after || fail "the sources changed: $(diff sources.before sources.after)"

mkdir -p upload home
cp -r book upload/
cd upload/book
typeset() {
  local status=0
  env -u TEXINPUTS HOME="$work/home" TEXMFHOME="$work/home/texmf" TEXMFVAR="$fonts" \
    "$engine" -halt-on-error -interaction=nonstopmode master.tex >"$work/$engine.out" 2>&1 ||
    status=$?
  if [ $status != 0 ] || [ ! -s master.pdf ]; then
    grep -a -A3 '^!' master.log | iconv -f CP866 -t UTF-8 -c >&2 || true
    fail "$engine exited with $status"
  fi
}
typeset
if grep -q '^\\bibdata' master.aux; then
  env -u TEXINPUTS HOME="$work/home" bibtex master >"$work/bibtex.out" 2>&1 ||
    fail "bibtex failed: $(cat "$work/bibtex.out")"
fi
typeset
! grep -aq 'Rerun to get' master.log || typeset
for error in 'Undefined control sequence' 'LaTeX Error' 'File .* not found' 'Missing character' \
  'Citation .* undefined'; do
  ! grep -aqE "$error" master.log || fail "the log says \"$error\": $(grep -aE -m1 "$error" master.log)"
done
# Every picture of the book is in the PDF.
pictures=$(find . -name '*.png' | wc -l)
images=$(pdfimages -list master.pdf | tail -n +3 | wc -l)
[ "$images" -ge "$pictures" ] || fail "the PDF holds $images pictures, the book $pictures"
# Every file that TeX read came from the book's folder or from TeX Live itself.
grep -aoE '\((/[^ ()]+|\./[^ ()]+)' master.log |
  grep -avE "^\((/usr/share/|/var/lib/texmf/|/etc/texmf/|$fonts|\./)" &&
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
echo "PASSED: $(wc -l <expected.words) Russian words and $pictures pictures of the book came back ($(failing_case))"
