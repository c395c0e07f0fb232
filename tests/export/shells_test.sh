#!/usr/bin/env bash
# The TeX support files as `cmake --install` puts them into a TeX tree: with TEXMFHOME on
# that tree, each stand-in for SW's shells typesets a Russian theorem in CP866, Ё and ё
# among its letters, whether the paper names the shell as its class or as a
# \documentstyle option.
#
#   shells_test.sh CMAKE BUILD-DIR
#
# Exits 77 (skipped) where TeX Live or poppler is missing.
set -euo pipefail
. "$(dirname "$0")/../scratch.sh"
cmake=$1 build=$(absolute "$2")
. "$(dirname "$0")/../skip.sh"

need_commands pdflatex:texlive-latex-base pdftotext:poppler-utils kpsewhich:texlive-latex-base
need_tex_files "texlive-lang-cyrillic, texlive-latex-recommended" t2aenc.def cp866.def cmap.sty amssymb.sty

scratch cyrout-shells
"$cmake" --install "$build" --prefix "$work/prefix" >install.out 2>&1 || fail "cmake --install: $(cat install.out)"
tree=$work/prefix/share/texmf
[ -f "$tree/tex/latex/cyr/cyr866.sty" ] || fail "no cyr866.sty under $tree/tex/latex/cyr"
# A private home tree: kpathsea searches it without a file database.
export TEXMFHOME=$tree

# "Ёлка и ёж" in CP866: Ё and ё are 0xF0 and 0xF1 there; "ёж" in SW's bold style, whose
# macro must typeset its text.
words=$'\xf0\xab\xaa\xa0 \xa8 \\QTR{userB}{\xf1\xa6}'
expected=$'\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0 \xd0\xb8 \xd1\x91\xd0\xb6'
shells=0
for cls in "$tree"/tex/latex/cyr/sw20*.cls; do
  shell=$(basename "$cls" .cls)
  case $shell in
    *rep) class=report ;;
    *bk) class=book ;;
    *) class=article ;;
  esac
  # name  first line of the paper
  for form in "class:\\documentclass[12pt,thmsa]{$shell}" "option:\\documentstyle[12pt,thmsa,$shell]{$class}"; do
    name=${shell}-${form%%:*}
    printf '%s\r\n' "${form#*:}" '\begin{document}' '\begin{theorem}' "$words" '\end{theorem}' \
      '\begin{proof}' 'x' '\end{proof}' '\end{document}' >"$name.tex"
    max_print_line=1000 pdflatex -halt-on-error -interaction=nonstopmode "$name.tex" >"$name.out" 2>&1 ||
      fail "$name.tex does not typeset: $(grep -a -A2 '^!' "$name.log" | head -n 6)"
    grep -aq "$tree/tex/latex/cyr/$shell" "$name.log" || fail "$name.tex did not load the installed $shell"
    pdftotext -enc UTF-8 "$name.pdf" - | grep -qF "$expected" ||
      fail "$name.pdf does not give back \"$expected\": $(pdftotext -enc UTF-8 "$name.pdf" - | head -n 3)"
  done
  shells=$((shells + 1))
done
[ $shells -ge 8 ] || fail "only $shells shells installed"
echo "PASSED: $shells shells typeset from the installed TeX tree, each as class and as option"
