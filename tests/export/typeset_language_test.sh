#!/usr/bin/env bash
# The language of a converted paper, typeset: an English SW paper with a few Russian words
# keeps LaTeX's English captions ("Contents", "Figure") and hyphenates its Russian words as
# Russian, its English ones as English; a Russian paper gets Russian captions («Содержание»,
# «Рис.»); a Russian paper that loads babel itself, after a shell has loaded the support,
# keeps the language it chose. Each paper is converted with its options kept, into CP866
# (typeset by pdflatex) and into UTF-8 (by pdflatex, xelatex and lualatex), and the runs
# go side by side.
#
#   typeset_language_test.sh CYROUT TEXDIR ENGLISH.tex RUSSIAN.tex OWN-BABEL.tex
#
# OWN-BABEL.tex is a Russian paper that loads babel for English.
# ENGLISH.tex has a narrow table column with a long Russian and a long English word, which
# TeX can only set broken. Exits 77 (skipped) where TeX Live, its Russian parts or poppler
# are missing; an engine that is missing, or the CMU fonts, skips that engine's runs.
set -euo pipefail

. "$(dirname "$0")/../scratch.sh"
cyrout=$(absolute "$1") texdir=$(absolute "$2") english=$(absolute "$3") russian=$(absolute "$4")
own_babel=$(absolute "$5")
. "$(dirname "$0")/../skip.sh"

need_commands pdflatex:texlive-latex-base pdftotext:poppler-utils kpsewhich:texlive-latex-base
need_tex_files texlive-lang-cyrillic t2aenc.def cp866.def t2acmr.fd russianb.ldf
need_tex_files "texlive-latex-recommended, texlive-latex-base" cmap.sty amsmath.sty amssymb.sty graphicx.sty
engines=(pdflatex)
for engine in xelatex:texlive-xetex lualatex:texlive-luatex; do
  if ! command -v "${engine%%:*}" >/dev/null; then
    skip_part "${engine%%:*} not installed (Debian: ${engine#*:})"
  elif ! fc-list ':family=CMU Serif' 2>/dev/null | grep -q .; then
    skip_part "the font CMU Serif is not installed (Debian: fonts-cmu), for ${engine%%:*}"
  else
    engines+=("${engine%%:*}")
  fi
done

run=""
failing_case() { echo "$run"; }
scratch cyrout-language

# Each run in a folder of its own: PAPER-ENCODING-ENGINE.
runs=()
for paper in english russian own_babel; do
  source=${!paper}
  "$cyrout" -q -o $paper-cp866.tex "$source" '?' y || fail "cyrout $paper ? y exited with $?"
  "$cyrout" -q --utf8 -o $paper-utf8.tex "$source" '?' y ||
    fail "cyrout --utf8 $paper ? y exited with $?"
  runs+=($paper-cp866-pdflatex)
  for engine in "${engines[@]}"; do runs+=($paper-utf8-$engine); done
done
for run in "${runs[@]}"; do
  mkdir $run
  cp ${run%-*}.tex $run/paper.tex
  (
    cd $run
    status=0
    TEXINPUTS="$texdir:" max_print_line=1000 ${run##*-} -halt-on-error -interaction=nonstopmode \
      paper.tex >engine.out 2>&1 || status=$?
    echo $status >status
  ) &
done
wait

# Runs of letters, a hyphen, a line end and letters again: a word that TeX broke. The
# Russian letters as UTF-8 bytes, so that no UTF-8 locale is needed.
cyrillic=$'(\xd0[\x81\x90-\xbf]|\xd1[\x80-\x8f\x91])'
broken() { tr '\n' ' ' <paper.raw | LC_ALL=C grep -aqE "$1- $1"; }
for run in "${runs[@]}"; do
  cd "$work/$run"
  paper=${run%%-*}
  [ "$(cat status)" = 0 ] && [ -s paper.pdf ] || {
    grep -a -A3 '^!' paper.log >&2 || true
    fail "${run##*-} exited with $(cat status)"
  }
  for error in 'Undefined control sequence' 'LaTeX Error' 'Missing character'; do
    ! grep -aq "$error" paper.log || fail "the log says \"$error\": $(grep -a -m1 "$error" paper.log)"
  done
  language=${paper/own_babel/russian}
  grep -q "^\\\\def\\\\cyrlanguage{$language}\\\\input" paper.tex ||
    fail "the support line does not name $language"
  pdftotext -enc UTF-8 paper.pdf paper.txt
  pdftotext -raw -enc UTF-8 paper.pdf paper.raw
  if [ $paper = english ]; then
    words=(Contents Introduction Figure Крылов Иванов Математический сборник)
    foreign=(Содержание Рис.)
    broken '[a-z]' || fail "no English word is hyphenated in the narrow column"
    broken "$cyrillic" || fail "no Russian word is hyphenated in the narrow column"
  elif [ $paper = russian ]; then
    words=(Содержание Введение Рис. колебаниях Сидоров Рассмотрим Решение)
    foreign=(Contents Figure)
  else
    words=(Contents Введение Figure колебаниях Сидоров Рассмотрим Решение)
    foreign=(Содержание Рис.)
  fi
  for word in "${words[@]}"; do
    grep -qF "$word" paper.txt || fail "\"$word\" is not in the typeset text"
  done
  for word in "${foreign[@]}"; do
    ! grep -qF "$word" paper.txt || fail "\"$word\" is in the typeset text"
  done
done
run=""
echo "PASSED: the language of an English paper, a Russian one and one with babel of its own" \
  "(${runs[*]})"
end_skips
