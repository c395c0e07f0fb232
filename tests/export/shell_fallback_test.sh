#!/usr/bin/env bash
# SW papers that name shells before their "\input tcilatex" line, converted with their own
# preamble kept (cyrout paper.tex ? y) and typeset by pdflatex with tex/ on TeX's path:
# each typesets, whether tex/ has a stand-in of the shell's name (sw20elba), a class or
# package of no known name, or a shell named after \input without braces; and where a
# folder before tex/ on the path holds a shell of the user's own under that name, that
# file is the one loaded.
#
#   shell_fallback_test.sh CYROUT TEXDIR
#
# Exits 77 (skipped) where TeX Live or poppler is missing.
set -euo pipefail
. "$(dirname "$0")/../scratch.sh"
cyrout=$(absolute "$1") texdir=$(absolute "$2")
. "$(dirname "$0")/../skip.sh"

need_commands pdflatex:texlive-latex-base pdftotext:poppler-utils kpsewhich:texlive-latex-base iconv:libc-bin
need_tex_files "texlive-lang-cyrillic, texlive-latex-recommended" t2aenc.def cp866.def cmap.sty amssymb.sty

name=""
failing_case() { echo "$name"; }
scratch cyrout-shell-fallback

# A shell of the user's own: it marks the page, so that the PDF shows which file was read.
mkdir own
printf '%s\n' '\ProvidesPackage{sw20zzqq}[2026/12/31 a shell of the user'"'"'s own]' \
  '\RequirePackage{swshell}' '\AtBeginDocument{\noindent OWNSHELL\par}' >own/sw20zzqq.sty

# The body, as SW saves it: CP1251 letters, CR LF. "Ёлка и ёж" comes back from the PDF.
body=$'\\begin{document}\n\\begin{theorem}\nЁлка и ёж\n\\end{theorem}\n\\keywords{ёлка}\n\\end{document}'
words="Ёлка и ёж"

# name  fallback lines  own folder on the path  the preamble, lines split at "|"
cases=(
  "named-and-unknown 3 no \\documentclass[12pt]{article}|\\input{sw20elba.sty}|\\input sw20zzqq.sty|\\usepackage{amsmath,sw20nowhere}|%\\input{sw20incomment.sty}|\\input tcilatex"
  "unknown-class 1 no \\documentclass[12pt,thmsa]{sw20nowhere}|\\input tcilatex"
  "unknown-option 1 no \\documentstyle[12pt,thmsa,sw20nowhere]{article}|\\input tcilatex"
  "own-shell-wins 3 yes \\documentclass[12pt]{article}|\\input{sw20elba.sty}|\\input sw20zzqq.sty|\\usepackage{amsmath,sw20nowhere}|\\input tcilatex"
)
for row in "${cases[@]}"; do
  read -r name lines own preamble <<<"$row"
  mkdir "$name"
  printf '%s\n%s\n' "${preamble//|/$'\n'}" "$body" | iconv -f UTF-8 -t CP1251 | sed 's/$/\r/' \
    >"$name/paper.tex"
  status=0
  (cd "$name" && setsid -w "$cyrout" paper.tex '?' y </dev/null >cyrout.out 2>&1) || status=$?
  [ $status = 0 ] || fail "cyrout exited with $status: $(cat "$name/cyrout.out")"
  found=$(grep -c '^\\IfFileExists{sw20' "$name/output.tex" || true)
  [ "$found" = "$lines" ] || fail "$found fallback lines in output.tex, not $lines"

  path="$texdir:"
  [ "$own" = no ] || path="$work/own:$path"
  status=0
  (cd "$name" && TEXINPUTS="$path" max_print_line=1000 pdflatex -halt-on-error \
    -interaction=nonstopmode output.tex >pdflatex.out 2>&1) || status=$?
  [ $status = 0 ] || fail "pdflatex exited with $status: $(grep -a -A2 '^!' "$name/output.log" | head -n 6)"
  for error in 'Undefined control sequence' 'LaTeX Error'; do
    ! grep -aq "$error" "$name/output.log" || fail "the log says \"$error\""
  done
  text=$(pdftotext -enc UTF-8 "$name/output.pdf" -)
  grep -qF "$words" <<<"$text" || fail "the PDF does not give back \"$words\": $(head -n 3 <<<"$text")"

  log="$name/output.log"
  case $name in
    named-and-unknown)
      grep -aqF "($texdir/sw20elba.sty" "$log" || fail "tex/sw20elba.sty was not loaded"
      grep -aqF "($texdir/swfallback.tex" "$log" || fail "swfallback.tex was not loaded"
      ! grep -qF OWNSHELL <<<"$text" || fail "a shell of the user's own was loaded"
      ;;
    unknown-class)
      grep -aqF "($texdir/swshell.cls" "$log" || fail "the generic class swshell.cls was not loaded"
      ;;
    own-shell-wins)
      grep -aqF "($work/own/sw20zzqq.sty" "$log" || fail "the user's own sw20zzqq.sty was not loaded"
      grep -qF OWNSHELL <<<"$text" || fail "the PDF does not show the user's own shell"
      ;;
  esac
done
echo "PASSED: ${#cases[@]} papers with shells of tex/, of no known name and of the user's own typeset"
