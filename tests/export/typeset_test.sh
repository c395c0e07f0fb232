#!/usr/bin/env bash
# The real consumer: cyrout's output of a paper, typeset by pdflatex with the support files
# of tex/ on TeX's search path, must give back the paper's Russian text word for word.
#
#   typeset_test.sh CYROUT TEXDIR PAPER.tex EXPECTED-WORDS.txt CHECK [PARAMETER...]
#
# The PARAMETERs are cyrout's second and third ('[12pt,cyr866]{article}', or "? y" to keep
# the paper's own preamble). EXPECTED-WORDS.txt is UTF-8; its lines that begin with "#" are
# comments, and those that begin with "!" hold the words of the paper's own comments,
# which must not be typeset. A paper without "\begin{document}" (a chapter file) is
# typeset as a part of a master file. Only Russian words are compared: what pdftotext makes of formulas and page
# numbers is no business of this test. CHECK "exact" wants the typeset words to be the
# expected ones; "in-order" wants the expected words in their order, and lets LaTeX's own
# words (captions, the abstract's heading) stand between them. The pictures of PAPER.tex
# (PAPER-*.png beside it) must be in the PDF. Exits 77 (skipped) where TeX Live or poppler
# is missing.
set -euo pipefail

. "$(dirname "$0")/../scratch.sh"
cyrout=$(absolute "$1") texdir=$(absolute "$2") paper=$(absolute "$3") words=$(absolute "$4")
check=$5
shift 5
. "$(dirname "$0")/../skip.sh"

need_commands pdflatex:texlive-latex-base pdftotext:poppler-utils kpsewhich:texlive-latex-base
need_tex_files texlive-lang-cyrillic t2aenc.def cp866.def t2acmr.fd
need_tex_files "texlive-latex-recommended, texlive-latex-base" cmap.sty amsmath.sty amssymb.sty graphicx.sty

failing_case() { echo "$(basename "$paper"), cyrout's parameters $parameters"; }
scratch cyrout-typeset
parameters="$*"

# Without a controlling terminal cyrout shows nothing, so the test leaves the terminal of
# whoever runs it alone.
detach=()
command -v setsid >/dev/null && detach=(setsid -w)
status=0
"${detach[@]}" "$cyrout" "$paper" "$@" </dev/null >cyrout.out || status=$?
[ $status = 0 ] || fail "cyrout exited with $status: $(cat cyrout.out)"
[ -s output.tex ] || fail "cyrout wrote no output.tex"
# A chapter file, without a document start, comes out whole and without a preamble in
# either mode; it is typeset as a part of a master file that loads the support.
main=output
if ! LC_ALL=C grep -aq '^\\begin{document}' "$paper"; then
  ! LC_ALL=C grep -aq '^\\documentstyle' output.tex || fail "a chapter file got a \\documentstyle line"
  printf '%s\n' '\documentclass[12pt]{report}' '\usepackage{cyr866}' '\begin{document}' \
    '\input{output}' '\end{document}' >master.tex
  main=master
elif [ "${1:-}" != "?" ] && [ "${2:-}" != y ]; then
  head -c 200 output.tex | grep -qF "\\documentstyle$1" ||
    fail "output.tex does not begin with the \\documentstyle line"
fi

pictures=()
for picture in "${paper%.tex}"-*.png; do
  [ -e "$picture" ] && cp "$picture" . && pictures+=("$(basename "$picture")")
done

# TeX's own directories stay behind tex/: the empty entry at the end stands for them.
# TeX hyphenates nothing here: which words it would break depends on the fonts' widths, and
# a page's foot can stand between the halves of a word broken across pages.
status=0
TEXINPUTS="$texdir:" pdflatex -halt-on-error -interaction=nonstopmode -jobname=$main \
  "\\AtBeginDocument{\\hyphenpenalty=10000 \\exhyphenpenalty=10000}\\input{$main.tex}" \
  >pdflatex.out 2>&1 || status=$?
if [ $status != 0 ] || [ ! -s $main.pdf ]; then
  # The log is in CP866 wherever it quotes the document.
  grep -a -A3 '^!' $main.log | iconv -f CP866 -t UTF-8 -c >&2 || true
  fail "pdflatex exited with $status"
fi
# Errors that nonstopmode would have typeset past, and pictures that stayed empty frames.
for error in 'Undefined control sequence' 'LaTeX Error'; do
  ! grep -aq "$error" $main.log || fail "the log says \"$error\""
done
for picture in ${pictures[@]+"${pictures[@]}"}; do
  grep -aqF "<$picture" $main.log || fail "the picture $picture is not in the PDF"
done
# The PDF's text twice, since no one of pdftotext's ways is right whatever the fonts: by
# the glyphs' places (its reading order, or -layout) a word beside a tall formula or an
# inline fraction lands on one of the formula's lines, so the order depends on the fonts
# installed (cm-super's outlines, METAFONT's bitmaps, the Unicode fonts); in the order of
# the page's content (-raw), which TeX wrote, the spaces between words are lost where the
# fonts are bitmaps. So the words are taken from the reading order, and their order from
# the content's order.
pdftotext -enc UTF-8 $main.pdf output.txt
pdftotext -raw -enc UTF-8 $main.pdf output-raw.txt

# Russian words, one to a line: runs of the UTF-8 letters А..я and Ё, ё (D0 81, D1 91),
# taken byte by byte so that no UTF-8 locale is needed.
cyrillic=$'(\xd0[\x81\x90-\xbf]|\xd1[\x80-\x8f\x91])+'
russian_words() { LC_ALL=C grep -aoE "$cyrillic" || true; }
grep -v '^[#!]' "$words" | russian_words >expected.words
{ grep '^!' "$words" || true; } | russian_words | LC_ALL=C sort -u >hidden.words
russian_words <output.txt >typeset.words
# The Russian letters of the content, in TeX's order, as one line.
russian_words <output-raw.txt | tr -d '\n' >typeset.letters
[ -s expected.words ] || fail "no Russian words in $words"

# The words of the paper's comments: a comment cut by a wrapped line would be typeset.
shown=$(LC_ALL=C sort -u typeset.words | LC_ALL=C comm -12 - hidden.words | head -n 5 | tr '\n' ' ')
[ -z "$shown" ] || fail "words of the paper's comments are typeset: $shown"

# The first expected word that the typeset letters, read on from the last match, lack.
first_out_of_order() {
  LC_ALL=C awk 'NR == FNR { want[++n] = $0; next }
                { text = text $0 }
                END {
                  for (i = 1; i <= n; i++) {
                    at = index(text, want[i])
                    if (at == 0) { printf "%d %s", i, want[i]; exit }
                    text = substr(text, at + length(want[i]))
                  }
                }' expected.words typeset.letters
}
words_differ() {
  echo "$*" >&2
  fail "the typeset text does not give back the paper's Russian words"
}
case $check in
  exact)
    # The same words, each as often, split where the paper splits them; in the same order.
    if ! diff -u <(LC_ALL=C sort expected.words) <(LC_ALL=C sort typeset.words) >words.diff; then
      words_differ "Russian words that differ (- expected, + typeset), sorted:
$(head -n 60 words.diff)"
    fi
    [ "$(tr -d '\n' <expected.words)" = "$(cat typeset.letters)" ] ||
      words_differ "the typeset words are not in the paper's order: expected word" \
        "$(first_out_of_order) is the first one out of place"
    ;;
  in-order)
    # Every expected word typeset as a word, and all of them in their order; LaTeX's own
    # words (captions, the abstract's heading) may stand between them.
    lacking=$(LC_ALL=C sort -u expected.words | LC_ALL=C comm -23 - <(LC_ALL=C sort -u typeset.words) |
      head -n 5 | tr '\n' ' ')
    [ -z "$lacking" ] || words_differ "expected words not typeset as words: $lacking"
    missing=$(first_out_of_order)
    [ -z "$missing" ] || words_differ "expected word ${missing%% *} of $(wc -l <expected.words)," \
      "\"${missing#* }\", is not in the typeset text after the words before it"
    ;;
  *) fail "unknown check \"$check\"" ;;
esac
echo "PASSED: $(wc -l <expected.words) Russian words came back from the typeset PDF" \
  "($(basename "$paper"), cyrout's parameters $parameters)"
