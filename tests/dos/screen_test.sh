#!/usr/bin/env bash
# The screen of both filters on tmux panes of several sizes, with and without colours. While
# the run waits for more input (its input is a FIFO that the test holds open), the pane's
# alternate screen must show the top left of the 80 x 25 DOS screen, as far as it reaches:
# what lies outside is skipped, nothing wraps onto other texts, and a text that runs past
# column 80 goes on in column 1 of the next row, as on DOS. After the run the pane's own
# screen holds what it held before and, below it, the DOS screen's rows from the first that
# holds text to the last, each as far as the pane reaches, then the shell's prompt, the
# pane scrolling where they fill it. With NO_COLOR or TERM=dumb the same texts stand in the
# same places without a colour code.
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
# Row R of the screen as a pane COLS wide shows it: trailing blanks cut.
shown_row() {
  local s=${cells[$1]:0:$2}
  echo "${s%"${s##*[! ]}"}"
}
# What the alternate screen of a pane of COLS x ROWS shows during the run: the rows of the
# screen it reaches.
expected_during() {
  local cols=$1 rows=$2 r
  for ((r = 1; r <= rows; r++)); do
    if [ $r -le 25 ]; then shown_row $r "$cols"; else echo; fi
  done
}
# What the pane shows after the run, on a screen cleared just before it: the rows from the
# first drawn in to the last, then the shell's lines, the pane scrolling when they pass its
# end.
expected_after() {
  local cols=$1 rows=$2 r top=0 last=0 lines=()
  for ((r = 1; r <= 25; r++)); do
    [ "${first[r]}" -le 80 ] && { [ $top != 0 ] || top=$r; last=$r; }
  done
  for ((r = top; top > 0 && r <= last; r++)); do lines+=("$(shown_row $r "$cols")"); done
  lines+=("rc=0" "$")
  local from=$((${#lines[@]} > rows ? ${#lines[@]} - rows : 0))
  for ((r = from; r < from + rows; r++)); do echo "${lines[r]:-}"; done
}
# Until the pane shows WANTED, for 5 s at most; leaves the last capture in $got.
settle() {
  local i
  for ((i = 0; i < 100; i++)); do
    got=$(screen_rows)
    [ "$got" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
differs() {  # differs WHAT WANTED: the pane against what it should show
  echo "FAILED: $1: the pane differs (< got, > wanted):" >&2
  diff <(echo "$got") <(echo "$2") >&2 || true
  failures=$((failures + 1))
}

blanks() { printf '%*s' "$1" ''; }
long=a-name-long-enough-to-run-past-column-eighty-of-the-screen.tex
# The inputs' text; each run reads it from a FIFO of the parameter's name. The paper's
# long line of letters is more than cyrout's look for the paper's language counts, so that
# the look ends and the run goes on while the FIFO is held open.
{
  printf '\\documentclass{article}\r\n\\begin{document}\r\n\xcf\xf0\xe8\xec\xe5\xf0\r\n'
  head -c 9000 /dev/zero | tr '\0' '\340'
  printf '\r\n\\end{document}\r\n'
} >doc.text
printf 'abc\r\n\x8f\xe0\xa8\xac\xa5\xe0\r\n' >letter.text

# The screen of each program for parameter 1 $1.
cyrout_screen() {
  new_screen
  paint 20 12 "Фильтр: cyrout (Тарвел - от 4.3.98)"
  paint 20 13 "Перевод с коррекцией опций SW-LaTeX-а:"
  paint 22 14 "$1 ->  output.tex"
  paint 20 15 "Строка номер"
  paint 20 16 "Чтение: CP1251"
  paint 35 15 "5"  # without a style nothing is taken for a preamble: every line counts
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
  rm -f output.tex ./*sw.* "$param"
  mkfifo "$param"
  start_pane "$cols" "$rows"
  type_line "c='$(if [ "$program" = cyrout ]; then echo "$cyrout"; else echo "$cyrin"; fi)'"
  before=$(date '+%-d.%-m.%Y %-H:%-M')
  # The marker rc= is typed split, so that only the shell's output matches ^rc=. The pane is
  # cleared first, so that the rows after the run begin at its top.
  type_line "clear; $env \"\$c\" '$param'; echo \"r\"\"c=\$?\""
  # The text, and the FIFO held open: the run reads it all and waits for more.
  exec 3>"$param"
  if [ "$program" = cyrout ]; then cat doc.text >&3; else cat letter.text >&3; fi
  screens=()
  if [ "$program" = cyrout ]; then
    cyrout_screen "$param"
    screens=("$(expected_during "$cols" "$rows")")
  else
    out=${param%%.*}
    out=${out:0:6}sw.${param#*.}
    for t in "$before" "$(date '+%-d.%-m.%Y %-H:%-M')"; do
      cyrin_screen "$param" "$out" "${t% *}" "${t#* }"
      screens+=("$(expected_during "$cols" "$rows")")
    done
  fi
  settle "${screens[0]}" || settle "${screens[-1]}" || differs "$c, during the run" "${screens[-1]}"
  during=$got
  exec 3>&-
  wait_for '^rc='
  # and for the prompt after it, which the shell draws a moment later
  for ((i = 0; i < 200; i++)); do
    got=$(screen_rows)
    [ "$(grep -v '^$' <<<"$got" | tail -n 1)" = '$' ] && break
    sleep 0.05
  done
  if [ "$program" = cyrin ]; then
    # The date that the run showed.
    for t in "$before" "$(date '+%-d.%-m.%Y %-H:%-M')"; do
      cyrin_screen "$param" "$out" "${t% *}" "${t#* }"
      [ "$during" = "$(expected_during "$cols" "$rows")" ] && break
    done
  fi
  want=$(expected_after "$cols" "$rows")
  [ "$got" = "$want" ] || differs "$c, after the run" "$want"
  # Colour codes: cyrout sets its colours, unless told not to; cyrin sets none.
  coloured=$(tmux -S "$sock" capture-pane -p -e -t cyr | grep -c $'\e\\[[0-9;]*m' || true)
  if [ -n "$env" ] || [ "$program" = cyrin ]; then
    check "$c: rows with a colour code" "$coloured" 0
  elif [ "$cols" -ge 20 ]; then
    [ "$coloured" -gt 0 ] || check "$c: rows with a colour code" 0 "more than 0"
  fi
  tmux -S "$sock" kill-server
done

# Without a clear: what the terminal showed before the run stays, and the screen's rows
# follow the command's line.
sock=$work/tmux-kept.sock
rm -f doc.tex output.tex
cp doc.text doc.tex
start_pane 80 25
type_line "c='$cyrout'"
type_line "echo what the terminal showed before"
type_line "\"\$c\" doc.tex; echo \"r\"\"c=\$?\""
wait_for '^rc='
cyrout_screen doc.tex
want=$(printf '%s\n' "what the terminal showed before" "$ \"\$c\" doc.tex; echo \"r\"\"c=\$?\"")
for ((r = 12; r <= 16; r++)); do want+=$'\n'$(shown_row $r 80); done
want+=$'\n'rc=0
got=$(screen_rows | sed -n '/^what the terminal showed before$/,$p' | head -n 8)
[ "$got" = "$want" ] || differs "what the terminal showed before the run, and the screen below it" "$want"
tmux -S "$sock" kill-server

if [ $failures != 0 ]; then
  exit 1
fi
echo "PASSED: the screens of cyrout and cyrin on ${#cases[@]} panes from 19 x 10 to 100 x 30, with and without colours, during and after the run"
