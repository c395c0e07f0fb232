#!/usr/bin/env bash
# A UTF-8 paper in the shape that cyrout --utf8 writes, typeset by one TeX engine with the
# support files of tex/ on TeX's search path, in each of cyrout's forms, side by side: the
# paper's own preamble with its support line, and a replaced preamble (\documentclass +
# the support line), which must not put LaTeX into its 2.09 mode. Each must give back the
# paper's Russian words and its punctuation characters.
#
#   typeset_utf8_test.sh ENGINE TEXDIR PAPER.tex EXPECTED.txt [CYROUT STYLE [utf8-input]]
#
# With CYROUT, PAPER.tex is an SW paper (CP1251): the forms are what "CYROUT --utf8" makes
# of it, with "? y" (its preamble and options kept), with "?" (its preamble kept, its
# macro-file line's place taken by the support line) and with STYLE (its preamble
# replaced); each must be valid UTF-8 with LF line ends, and load the UTF-8 support in
# Russian. With utf8-input the paper is first saved in UTF-8, as later SW versions and
# UTF-8 editors save it, for cyrout to read as such.
#
# ENGINE is pdflatex, xelatex or lualatex. EXPECTED.txt is UTF-8: lines that begin with "#"
# are comments, those with "!" hold the words of the paper's comments, which must not be
# typeset, a line with "=" the punctuation characters (where the paper has some to
# check), the others the Russian words in their reading order (LaTeX's own words, such as
# a caption's name, may stand between them). Exits 77 (skipped) where the engine, its
# fonts or poppler are missing.
set -euo pipefail

. "$(dirname "$0")/../scratch.sh"
engine=$1 texdir=$(absolute "$2") paper=$(absolute "$3") expected=$(absolute "$4")
cyrout=${5:+$(absolute "$5")} style=${6:-} input_form=${7:-cp1251}
. "$(dirname "$0")/../skip.sh"

case $engine in
  pdflatex) package=texlive-latex-base ;;
  xelatex) package=texlive-xetex ;;
  lualatex) package=texlive-luatex ;;
  *) echo "unknown engine $engine" >&2 && exit 2 ;;
esac
need_commands "$engine:$package" kpsewhich:texlive-latex-base pdftotext:poppler-utils
need_tex_files texlive-latex-recommended cmap.sty amsmath.sty amssymb.sty graphicx.sty
if [ "$engine" = pdflatex ]; then
  need_tex_files texlive-lang-cyrillic t2aenc.def t2aenc.dfu t2acmr.fd
else
  need_tex_files texlive-latex-recommended fontspec.sty
  need_commands fc-list:fontconfig
  fc-list ':family=CMU Serif' | grep -q . || skip "the font CMU Serif is not installed (Debian: fonts-cmu)"
fi

form=""
failing_case() { echo "$(basename "$paper"), $engine, $form"; }
scratch cyrout-utf8

# Russian words, one to a line: runs of the UTF-8 letters А..я and Ё, ё (D0 81, D1 91),
# taken byte by byte so that no UTF-8 locale is needed. A word hyphenated at a line end is
# one word: lines without a Russian letter go first, so that a formula's lines between the
# halves do not count.
cyrillic=$'(\xd0[\x81\x90-\xbf]|\xd1[\x80-\x8f\x91])+'
russian_words() {
  { LC_ALL=C grep -aE "$cyrillic" || true; } | sed -e ':a' -e '/-$/{N;s/-\n[[:space:]]*//;ba}' |
    { LC_ALL=C grep -aoE "$cyrillic" || true; }
}
grep -v '^[#!=]' "$expected" | russian_words >expected.words
{ grep '^!' "$expected" || true; } | russian_words | LC_ALL=C sort -u >hidden.words
read -r -a punctuation <<<"$(sed -n 's/^= *//p' "$expected")"
[ -s expected.words ] || fail "no Russian words in $expected"

# The paper's own preamble, and the preamble that cyrout puts in its place: the lines up
# to "\begin{document}" give way to two.
if [ -n "$cyrout" ]; then
  form=conversion
  forms=(kept corrected replaced)
  if [ "$input_form" = utf8-input ]; then
    iconv -f CP1251 -t UTF-8 "$paper" >paper-utf8.tex || fail "iconv cannot read $paper as CP1251"
    paper=$PWD/paper-utf8.tex
  fi
  "$cyrout" -q --utf8 -o kept.tex "$paper" '?' y || fail "cyrout --utf8 ? y exited with $?"
  "$cyrout" -q --utf8 -o corrected.tex "$paper" '?' || fail "cyrout --utf8 ? exited with $?"
  "$cyrout" -q --utf8 -o replaced.tex "$paper" "$style" || fail "cyrout --utf8 $style exited with $?"
  for file in kept.tex corrected.tex replaced.tex; do
    iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || fail "$file is not valid UTF-8"
    ! grep -q $'\r' "$file" || fail "$file holds a CR"
    # The support line, in the macro-file line's place or after the new \documentclass, and
    # no other; its name in braces, as LaTeX readers other than TeX read \input.
    grep -q '^\\def\\cyrlanguage{russian}\\input{tcilatex-utf8}$' $file ||
      fail "$file does not load tcilatex-utf8 for a Russian paper"
    ! grep -v '^%' $file | grep -q 'tcilatex\($\|[^-]\)' || fail "$file loads the CP866 support"
  done
  if [ "$input_form" = utf8-input ]; then
    # Read as UTF-8, the paper converts as it does in SW's codes.
    "$cyrout" -q --utf8 -o from-cp1251.tex "$(absolute "$3")" '?' y
    cmp -s kept.tex from-cp1251.tex || fail "the UTF-8 paper converts otherwise than in SW's codes"
  fi
else
  forms=(kept replaced)
  cp "$paper" kept.tex
  {
    printf '%s\n' '\documentclass[12pt,thmsa]{sw20jart}' '\usepackage{cyrutf8}'
    sed -n '/^\\begin{document}/,$p' "$paper"
  } >replaced.tex
fi
for picture in "${paper%.tex}"-*.png; do
  [ -e "$picture" ] && cp "$picture" .
done

# The forms side by side, each in a folder of its own (the pictures beside it), then their
# checks in turn.
for form in "${forms[@]}"; do
  mkdir $form
  cp $form.tex $form/
  for picture in *.png; do [ -e "$picture" ] && cp "$picture" $form/; done
  (
    cd $form
    status=0
    TEXINPUTS="$texdir:" max_print_line=1000 "$engine" -halt-on-error -interaction=nonstopmode \
      $form.tex >$form.out 2>&1 || status=$?
    echo $status >status
  ) &
done
wait
for form in "${forms[@]}"; do
  cd "$work/$form"
  status=$(cat status)
  if [ $status != 0 ] || [ ! -s $form.pdf ]; then
    grep -a -A3 '^!' $form.log >&2 || true
    fail "$engine exited with $status"
  fi
  # Errors that nonstopmode would have typeset past, characters that no font had, and
  # LaTeX's old mode, which a \documentclass paper never enters.
  for error in 'Undefined control sequence' 'LaTeX Error' 'Missing character' \
    'COMPATIBILITY MODE'; do
    ! grep -aq "$error" $form.log || fail "the log says \"$error\": $(grep -a -m1 "$error" $form.log)"
  done
  pdftotext -enc UTF-8 $form.pdf $form.txt
  russian_words <$form.txt >$form.words

  shown=$(LC_ALL=C sort -u $form.words | LC_ALL=C comm -12 - ../hidden.words | head -n 5 |
    tr '\n' ' ')
  [ -z "$shown" ] || fail "words of the paper's comments are typeset: $shown"
  # The first expected word that the typeset words, read on from the last match, lack.
  missing=$(awk 'NR == FNR { want[++n] = $0; next }
                 i < n && $0 == want[i + 1] { i++ }
                 END { if (i < n) printf "%d %s", i + 1, want[i + 1] }' \
    ../expected.words $form.words)
  [ -z "$missing" ] || fail "expected word ${missing%% *} of $(wc -l <../expected.words)," \
    "\"${missing#* }\", is not in the typeset text after the words before it"
  for character in "${punctuation[@]}"; do
    # pdflatex's fonts have no ellipsis: LaTeX sets it as three spaced full stops.
    if [ "$engine" = pdflatex ] && [ "$character" = … ]; then character='. . .'; fi
    grep -qF "$character" $form.txt || fail "\"$character\" is not in the typeset text"
  done
done
cd "$work"
echo "PASSED: $(wc -l <expected.words) Russian words and ${#punctuation[@]} punctuation" \
  "characters came back from the typeset PDF ($(basename "$paper"), $engine, ${forms[*]})"
