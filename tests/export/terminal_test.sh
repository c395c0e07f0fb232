#!/usr/bin/env bash
# cyrout on a real terminal: a detached tmux pane of 80 x 25 in a UTF-8 locale. Checks the
# screen texts at their columns and rows, their colours and the final line count as the run
# leaves them on the terminal's own screen (rows 12 to 16 of the DOS screen, from the top of
# a pane cleared before the run), that the shell prompt comes back below them, and
# Ctrl-Break while cyrout waits for input.
#
#   terminal_test.sh CYROUT
#
# Exits 77 (skipped) where tmux or a UTF-8 locale is missing.
set -euo pipefail

. "$(dirname "$0")/../tmux_common.sh"

case $1 in /*) cyrout=$1 ;; *) cyrout=$PWD/$1 ;; esac
tmux_workdir cyrout-tty

cd "$work"
start_pane

colour_rows() { tmux -S "$sock" capture-pane -p -e -t cyr; }
wait_gone() {  # wait_gone REGEX: until no row of the pane matches
  local i
  for ((i = 0; i < 200; i++)); do
    screen_rows | grep -qE "$1" || return 0
    sleep 0.05
  done
  give_up "\"$1\" did not go away"
}
# Row $1 of the DOS screen as the run leaves it: its first row that holds text, row 12, at
# the top of the cleared pane.
row() { screen_rows | sed -n "$(($1 - 11))p"; }
# The foreground colour of each column of row $1, as the number of its SGR code (39 where
# none is set), one to a word.
colours() { colour_rows | sed -n "$(($1 - 11))p" | sgr_colours; }
# check_colour ROW FROM TO CODE: every column FROM..TO of ROW in colour CODE.
check_colour() {
  local c i
  read -ra c <<<"$(colours "$1")"
  for ((i = $2; i <= $3; i++)); do
    if [ "${c[i - 1]:-39}" != "$4" ]; then
      check "colour of row $1, column $i" "${c[i - 1]:-39}" "$4"
      return
    fi
  done
}
blanks() { printf '%*s' "$1" ''; }

# 1. The screen of a complete run. The input's name is UTF-8, shown as typed; the two
#    preamble lines are not counted, the two lines after them are.
name=статья.tex
printf '\\documentclass{article}\r\n\\begin{document}\r\n\xcf\xf0\xe8\xec\xe5\xf0\r\n\\end{document}\r\n' >"$name"
# The marker rc1= is typed split, so that only the shell's output matches ^rc1=; the dot
# after the code ends it, since the shell writes it over what the terminal's echo left in
# that row.
type_line "c='$cyrout'"
type_line "clear; \"\$c\" $name '[12pt]{article}'; echo \"r\"\"c1=\$?.\""
wait_for '^rc1=[0-9]+\.'
r12=$(row 12) r13=$(row 13) r14=$(row 14) r15=$(row 15)
check "row 12" "$r12" "$(blanks 19)Фильтр: cyrout (Тарвел - от 4.3.98)"
check "row 13" "$r13" "$(blanks 19)Перевод с коррекцией опций SW-LaTeX-а:"
check "row 14" "$r14" "$(blanks 21)$name ->  output.tex"
check "row 15" "${r15:0:31}" "$(blanks 19)Строка номер"
check "the count at row 15, column 35" "${r15:31}" "   2"
check "exit code" "$(screen_rows | grep -o '^rc1=[0-9]*\.')" "rc1=0."
# The shell carries on below the screen, not on top of it.
check "row 16, the reading" "$(row 16)" "$(blanks 19)Чтение: CP1251"
check "first row after the run" "$(screen_rows | grep -n '^rc1=' | cut -d: -f1)" 6
check "output.tex" "$(iconv -f CP866 -t UTF-8 output.tex | tr -d '\r' | tr '\n' '|')" \
  '\documentstyle[12pt]{article}|\def\cyrlanguage{russian}\input tcilatex|\begin{document}||Пример|\end{document}|'
# DOS colours 7, 11, 13 and 10 are ANSI 37, 96, 95 and 92.
check_colour 12 20 26 37   # "Фильтр:"
check_colour 12 27 34 96   # " cyrout "
check_colour 12 35 54 37   # "(Тарвел - от 4.3.98)"
check_colour 13 20 26 37   # "Перевод"
check_colour 13 27 45 95   # " с коррекцией опций"
check_colour 13 46 57 37   # " SW-LaTeX-а:"
check_colour 14 22 46 92   # the file names
check_colour 15 20 31 37   # "Строка номер"
check_colour 15 35 35 37   # the count

# 2. More lines than a 16-bit count holds; the count is redrawn now and then, but the
#    final count is always the one left on the screen.
(set +o pipefail; yes $'\xd1\xf2\xf0\xee\xea\xe0\r' | head -n 40000 >long.tex)
type_line "clear; \"\$c\" long.tex '?' y; echo \"r\"\"c2=\$?.\""
wait_for '^rc2=[0-9]+\.'
r13=$(row 13) r15=$(row 15)
check "row 13, options kept" "$r13" "$(blanks 19)Перевод с сохранением опций SW-LaTeX-а:"
check "the count of 40000 lines" "${r15:31}" "   40000"
check "exit code" "$(screen_rows | grep -o '^rc2=[0-9]*\.')" "rc2=0."

# 3. Ctrl-Break while cyrout waits for the terminal, named by a link (as its standard input
#    it would only show the usage): "^C" (once: the terminal must not echo it too), exit
#    code 255, and in the standard output (into output.tex: a named output would stay as
#    it was) only the complete 128-byte blocks of what had been written. Each typed line is written when the next one has been read. What is typed
#    is read as the terminal's UTF-8 locale has it: its Russian letters reach the output
#    as CP866.
rm -f output.tex
type_line clear
wait_gone 'Строка номер'
ln -s /dev/tty typed.tex
type_line "\"\$c\" typed.tex '{article}' -o - >output.tex; echo \"r\"\"c3=\$?.\""
wait_for 'Строка номер'
type_line '\begin{document}'
lines=()
for i in 1 2 3 4 5 6; do
  lines+=("строка $i of the text typed at the terminal")
  type_line "${lines[-1]}"
done
# Before it waits for more, cyrout shows the count of the lines read so far.
wait_for 'Строка номер.{3}6'
tmux -S "$sock" send-keys -t cyr C-c
wait_for '^rc3=[0-9]+\.'
check "exit code after Ctrl-Break" "$(screen_rows | grep -o '^rc3=[0-9]*\.')" "rc3=255."
check "times ^C is shown" "$(screen_rows | grep -o '\^C' | wc -l)" 1
{
  # Typed lines are not looked over for their language: the support line names Russian.
  printf '\\documentstyle{article}\r\n\\def\\cyrlanguage{russian}\\input tcilatex\r\n'
  printf '\\begin{document}\r\n\r\n'
  printf '%s\r\n' "${lines[@]:0:5}" | iconv -f UTF-8 -t CP866
} >written
size=$(stat -c %s written)
[ "$size" -gt 128 ] || give_up "the typed lines make only $size bytes, less than a block"
check "size of output.tex" "$(stat -c %s output.tex)" $((size / 128 * 128))
head -c $((size / 128 * 128)) written | cmp -s - output.tex ||
  check "output.tex" "$(od -c output.tex | head -n 3)" "$(head -c 128 written | od -c | head -n 3)"

if [ $failures != 0 ]; then
  keep=1
  echo "--- the last pane:" >&2
  screen_rows >&2
  echo "(files kept in $work)" >&2
  exit 1
fi
echo "PASSED: the screen, its colours, the prompt below it and Ctrl-Break on a tmux terminal"
