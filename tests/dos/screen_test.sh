#!/usr/bin/env bash
# The screen of both filters on tmux panes of several sizes, with and without colours. The
# pane must show the top left of the 80 x 25 DOS screen, as far as it reaches: what lies
# outside is skipped, nothing wraps onto other texts, and a text that runs past column 80
# goes on in column 1 of the next row, as on DOS. With NO_COLOR or TERM=dumb the same texts
# stand in the same places without a colour code. The shell's prompt comes below the
# screen, the pane scrolling where the screen fills it.
#
#   screen_test.sh CYROUT CYRIN
#
# Exits 77 (skipped) where tmux or a UTF-8 locale is missing.
set -euo pipefail

. "$(dirname "$0")/../tmux_common.sh"

abs() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
cyrout=$(abs "$1") cyrin=$(abs "$2")
tmux_workdir cyr-screen
cd "$work"

# The DOS screen as the programs draw it: 25 rows of 80 cells, and for each row the first
# column drawn (999 for none).
declare -a cells first
new_screen() {
  local r
  for ((r = 1; r <= 25; r++)); do
    cells[r]=$(printf '%80s' '')
    first[r]=999
  done
}
paint() {  # paint COL ROW TEXT: as DOS writes, wrapping at column 80
  local col=$1 row=$2 text=$3 n
  while [ -n "$text" ] && [ "$row" -le 25 ]; do
    n=$((81 - col))
    local piece=${text:0:n}
    cells[row]=${cells[row]:0:col-1}$piece${cells[row]:col-1+${#piece}}
    [ "$col" -lt "${first[row]}" ] && first[row]=$col
    text=${text:n}
    col=1 row=$((row + 1))
  done
}
# What a pane of COLS x ROWS shows after the run: the rows of the screen it reaches, up to
# the last one drawn in, then the shell's lines, the pane scrolling when they pass its end.
expected_pane() {
  local cols=$1 rows=$2 r last=0 lines=()
  for ((r = 1; r <= 25 && r <= rows; r++)); do
    [ "${first[r]}" -le "$cols" ] && last=$r
  done
  for ((r = 1; r <= last; r++)); do
    local s=${cells[r]:0:cols}
    lines+=("${s%"${s##*[! ]}"}")
  done
  lines+=("rc=0" "$")
  local from=$((${#lines[@]} > rows ? ${#lines[@]} - rows : 0))
  for ((r = from; r < from + rows; r++)); do echo "${lines[r]:-}"; done
}

blanks() { printf '%*s' "$1" ''; }
long=a-name-long-enough-to-run-past-column-eighty-of-the-screen.tex
printf '\\documentclass{article}\r\n\\begin{document}\r\n\xcf\xf0\xe8\xec\xe5\xf0\r\n\\end{document}\r\n' >doc.tex
cp doc.tex "$long"
printf 'abc\r\n\x8f\xe0\xa8\xac\xa5\xe0\r\n' >letter.txt
cp letter.txt "статья-$long"

# The screen of each program for parameter 1 $1.
cyrout_screen() {
  new_screen
  paint 20 12 "Фильтр: cyrout (Тарвел - от 4.3.98)"
  paint 20 13 "Перевод с коррекцией опций SW-LaTeX-а:"
  paint 22 14 "$1 ->  output.tex"
  paint 20 15 "Строка номер"
  paint 20 16 "Чтение: CP1251"
  paint 35 15 "4"  # without a style nothing is taken for a preamble: every line counts
}
cyrin_screen() {  # cyrin_screen NAME OUTNAME DATE TIME
  new_screen
  paint 20 11 "Сегодня $3. Время $4"
  paint 20 12 "Фильтр Dos -> SW (ANSI) (Тарвел 30.10.96)"
  paint 20 13 "Перевод $1 -> $2"
  paint 20 15 "Чтение DOS 866"  # the letter is CP866
  paint 20 14 "Строка "
  paint 40 14 "2"
}

# program, columns, rows, environment, parameter 1.
cases=(
  "cyrout 80 25 - doc.tex"
  "cyrout 100 30 - doc.tex"
  "cyrout 100 30 - $long"
  "cyrout 80 25 - $long"
  "cyrout 60 20 - $long"
  "cyrout 40 14 - doc.tex"
  "cyrout 30 12 - doc.tex"
  "cyrout 19 10 - doc.tex"
  "cyrout 80 25 NO_COLOR=1 doc.tex"
  "cyrout 50 13 TERM=dumb $long"
  "cyrin 80 25 - letter.txt"
  "cyrin 45 12 - letter.txt"
  "cyrin 70 18 NO_COLOR=1 статья-$long"
  "cyrin 25 11 TERM=dumb letter.txt"
)
n=0
for c in "${cases[@]}"; do
  read -r program cols rows env param <<<"$c"
  # A server of its own for each pane: a new one on the old socket could meet the old
  # server while it is still going away.
  sock=$work/tmux-$((n += 1)).sock
  [ "$env" = - ] && env=
  rm -f output.tex ./*sw.*
  start_pane "$cols" "$rows"
  type_line "c='$(if [ "$program" = cyrout ]; then echo "$cyrout"; else echo "$cyrin"; fi)'"
  before=$(date '+%-d.%-m.%Y %-H:%-M')
  # The marker rc= is typed split, so that only the shell's output matches ^rc=.
  type_line "$env \"\$c\" '$param'; echo \"r\"\"c=\$?\""
  wait_for '^rc='
  # and for the prompt after it, which the shell draws a moment later
  for ((i = 0; i < 200; i++)); do
    got=$(screen_rows)
    [ "$(grep -v '^$' <<<"$got" | tail -n 1)" = '$' ] && break
    sleep 0.05
  done
  after=$(date '+%-d.%-m.%Y %-H:%-M')
  if [ "$program" = cyrout ]; then
    cyrout_screen "$param"
    want=$(expected_pane "$cols" "$rows")
  else
    out=${param%%.*}
    out=${out:0:6}sw.${param#*.}
    for t in "$before" "$after"; do
      cyrin_screen "$param" "$out" "${t% *}" "${t#* }"
      want=$(expected_pane "$cols" "$rows")
      [ "$got" = "$want" ] && break
    done
  fi
  if [ "$got" != "$want" ]; then
    echo "FAILED: $c: the pane differs (< got, > wanted):" >&2
    diff <(echo "$got") <(echo "$want") >&2 || true
    failures=$((failures + 1))
  fi
  # Colour codes: cyrout sets its colours, unless told not to; cyrin sets none.
  coloured=$(tmux -S "$sock" capture-pane -p -e -t cyr | grep -c $'\e\\[[0-9;]*m' || true)
  if [ -n "$env" ] || [ "$program" = cyrin ]; then
    check "$c: rows with a colour code" "$coloured" 0
  elif [ "$rows" -ge 12 ] && [ "$cols" -ge 20 ]; then
    [ "$coloured" -gt 0 ] || check "$c: rows with a colour code" 0 "more than 0"
  fi
  tmux -S "$sock" kill-server
done

if [ $failures != 0 ]; then
  exit 1
fi
echo "PASSED: the screens of cyrout and cyrin on ${#cases[@]} panes from 19 x 10 to 100 x 30, with and without colours"
