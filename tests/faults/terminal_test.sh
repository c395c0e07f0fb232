#!/usr/bin/env bash
# cyrin and Ctrl-Break on a real terminal: a detached tmux pane of 80 x 25 in a UTF-8
# locale, cyrin reading the lines typed there as its standard input. Ctrl-Break shows
# "^C" once and a new line, ends the run with exit code 255, and leaves in the output (the
# standard output, into a file) only the complete 128-byte blocks of the lines converted so
# far; an output by name stays as it was.
#
#   terminal_test.sh CYRIN
#
# Exits 77 (skipped) where tmux or a UTF-8 locale is missing.
set -euo pipefail

. "$(dirname "$0")/../tmux_common.sh"

case $1 in /*) cyrin=$1 ;; *) cyrin=$PWD/$1 ;; esac
tmux_workdir cyrin-tty

cd "$work"
start_pane

# The input is the terminal, named by a link (as the standard input it would only show the
# usage), the output "ttysw.txt". The marker rc= is typed split, so that only the shell's
# output matches ^rc=.
ln -s /dev/tty tty.txt
type_line "c='$cyrin'"
type_line "\"\$c\" tty.txt -o - >ttysw.txt; echo \"r\"\"c=\$?.\""
wait_for 'Строка'
check "row 12" "$(screen_rows | sed -n 12p)" "$(printf '%19s' '')Фильтр Dos -> SW (ANSI) (Тарвел 30.10.96)"
check "row 13" "$(screen_rows | sed -n 13p)" "$(printf '%19s' '')Перевод tty.txt -> -"
# What is typed is read as the locale has it, never looked over first.
check "row 15" "$(screen_rows | sed -n 15p)" "$(printf '%19s' '')Чтение UTF-8"
lines=()
for i in 1 2 3 4 5 6 7; do
  lines+=("line $i, Привет, typed at the terminal while cyrin waits")
  type_line "${lines[-1]}"
done
# Before it waits for more, cyrin shows the count of the lines read so far.
wait_for 'Строка .{13}7'
tmux -S "$sock" send-keys -t cyr C-c
wait_for '^rc=[0-9]+\.'
check "exit code after Ctrl-Break" "$(screen_rows | grep -o '^rc=[0-9]*\.')" "rc=255."
check "times ^C is shown" "$(screen_rows | grep -o '\^C' | wc -l)" 1
# The shell goes on at the start of the next row.
caret_row=$(screen_rows | grep -n '\^C' | cut -d: -f1)
check "the row after ^C" "$(screen_rows | grep -n '^rc=' | cut -d: -f1)" $((caret_row + 1))
# Every typed line was converted (ASCII stays as it is, the UTF-8 letters become SW's
# codes) before the break.
printf '%s\r\n' "${lines[@]}" | iconv -f UTF-8 -t CP1251 >written
size=$(stat -c %s written)
[ "$size" -gt 128 ] || give_up "the typed lines make only $size bytes, less than a block"
check "size of ttysw.txt" "$(stat -c %s ttysw.txt)" $((size / 128 * 128))
head -c $((size / 128 * 128)) written | cmp -s - ttysw.txt ||
  check "ttysw.txt" "$(od -c ttysw.txt | head -n 3)" "$(head -c 128 written | od -c | head -n 3)"

# By name, the output stays as it was after the break.
printf 'the last run\r\n' >kept.txt
type_line clear
type_line "\"\$c\" tty.txt -o kept.txt; echo \"r\"\"c=\$?.\""
wait_for 'Строка'
type_line "a line typed, Привет"
wait_for 'Строка .{13}1'
tmux -S "$sock" send-keys -t cyr C-c
wait_for '^rc=[0-9]+\.'
check "exit code after Ctrl-Break, by name" "$(screen_rows | grep -o '^rc=[0-9]*\.')" "rc=255."
check "kept.txt after Ctrl-Break" "$(cat kept.txt)" $'the last run\r'

if [ $failures != 0 ]; then
  echo "--- the last pane:" >&2
  screen_rows >&2
  exit 1
fi
echo "PASSED: Ctrl-Break ends cyrin on a tmux terminal with ^C, exit code 255 and complete blocks"
