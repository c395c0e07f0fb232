#!/usr/bin/env bash
# Every punctuation character that cyrout writes for a raw byte of 0x80..0xBF, typeset by
# pdflatex with the support files of tex/, must come back through pdftotext as the same
# character, with the letter and the blank after it still there.
#
#   punctuation_test.sh CYROUT TEXDIR
#
# The paper holds one line for each byte, "HEX q<byte>q <byte> q", in SW's form; each must
# come back as "HEX q<c>q <c> q", <c> being the CP1251 character of the byte (0x98, which
# CP1251 leaves empty, is SW's small tilde). Where the fonts cannot give the character
# back, the line says what they give: TeX's ellipsis is three spaced full stops, T2A has
# Ј І і ј as the Latin letters J I i j, Ѓ ѓ Ќ ќ are an accent over Г г К к (the same
# characters, decomposed), a soft hyphen shows only where it breaks a word and a no-break
# space is a blank. Runs of blanks count as one. Exits 77 (skipped) where TeX Live or
# poppler is missing.
set -euo pipefail

. "$(dirname "$0")/../scratch.sh"
cyrout=$(absolute "$1") texdir=$(absolute "$2")
. "$(dirname "$0")/../skip.sh"

need_commands pdflatex:texlive-latex-base pdftotext:poppler-utils kpsewhich:texlive-latex-base iconv:libc-bin
need_tex_files "texlive-lang-cyrillic, texlive-latex-recommended" t2aenc.def cp866.def t2acmr.fd ts1cmr.fd cmap.sty

scratch cyrout-punctuation

# What each byte gives back where it is not its CP1251 character.
typeset_as() {
  case $1 in
    81) printf '\xd0\x93\xcc\x81' ;;  # Г and U+0301 combining acute
    83) printf '\xd0\xb3\xcc\x81' ;;  # г
    85) printf '. . . ' ;;
    8D) printf '\xd0\x9a\xcc\x81' ;;  # К
    98) printf '\xcb\x9c' ;;          # U+02DC small tilde
    9D) printf '\xd0\xba\xcc\x81' ;;  # к
    A0) printf ' ' ;;
    A3) printf 'J' ;;
    AD) ;;
    B2) printf 'I' ;;
    B3) printf 'i' ;;
    BC) printf 'j' ;;
    *) printf "\\x$1" | iconv -f CP1251 -t UTF-8 ;;
  esac
}

# Ё ё (0xA8 0xB8) are letters, and the substitute codes 0xA1 0xA5 0xBF stand for Ч Ю ч.
bytes=()
for b in $(seq 128 191); do
  case $b in 161 | 165 | 168 | 184 | 191) continue ;; esac
  bytes+=("$(printf '%02X' "$b")")
done
{
  printf '\\documentclass{article}\r\n\\begin{document}\r\n'
  for h in "${bytes[@]}"; do printf "%s q\\x$h""q \\x$h q\\\\par\r\n" "$h"; done
  printf '\\end{document}\r\n'
} >paper.tex
for h in "${bytes[@]}"; do
  c=$(typeset_as "$h")
  printf '%s q%sq %s q\n' "$h" "$c" "$c" | tr -s ' '
done >expected.txt

detach=()
command -v setsid >/dev/null && detach=(setsid -w)
status=0
"${detach[@]}" "$cyrout" paper.tex '[12pt,cyr866]{article}' </dev/null >cyrout.out || status=$?
[ $status = 0 ] || fail "cyrout exited with $status: $(cat cyrout.out)"

status=0
TEXINPUTS="$texdir:" pdflatex -halt-on-error -interaction=nonstopmode output.tex \
  >pdflatex.out 2>&1 || status=$?
if [ $status != 0 ] || [ ! -s output.pdf ]; then
  grep -a -A3 '^!' output.log | iconv -f CP866 -t UTF-8 -c >&2 || true
  fail "pdflatex exited with $status"
fi
for error in 'Undefined control sequence' 'LaTeX Error' 'not defined' 'Missing character'; do
  ! grep -aq "$error" output.log || fail "the log says \"$error\""
done
# A page's first line begins with a form feed.
pdftotext -enc UTF-8 output.pdf - | tr -d '\f' | tr -s ' ' >typeset.txt

failed=0
while IFS= read -r line; do
  if ! grep -qxF -- "$line" typeset.txt; then
    got=$(grep -a "^${line%% *} " typeset.txt || echo "(no line)")
    echo "byte 0x${line%% *}: want \"$line\", typeset \"$got\"" >&2
    failed=1
  fi
done <expected.txt
[ $failed = 0 ] || fail "some punctuation does not come back as its character"
echo "PASSED: ${#bytes[@]} punctuation characters came back from the typeset PDF"
