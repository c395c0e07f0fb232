#!/usr/bin/env bash
# Ctrl-C typed at a real terminal (a detached tmux pane) right after a burst of lines, run
# after run, for both filters. The program reads the lines one by one as they come, and the
# break lands anywhere in its work on them: in a read, in the conversion, in drawing the
# count before the next read. Every run must end within a bound with "^C" once, exit code
# 255, and in its output (the standard output, into a file: a named output would stay as it
# was) only complete 128-byte blocks of the lines typed. Prints the number
# of runs and the longest time from the Ctrl-C to the shell's next line.
# A last run of each waits until every line is read before the Ctrl-C: its output must be
# the complete blocks of all the lines, to the byte.
#
#   typed_break_test.sh CYROUT CYRIN [RUNS]
#
# RUNS (default 40) is the number of runs of each program. Exits 77 (skipped) where tmux or
# a UTF-8 locale is missing.
set -euo pipefail

. "$(dirname "$0")/../tmux_common.sh"

abs() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
cyrout=$(abs "$1") cyrin=$(abs "$2") runs=${3:-40}
bound_ms=3000
tmux_workdir cyr-typed-break
now_ms() { echo $(($(date +%s%N) / 1000000)); }

cd "$work"
start_pane

# The programs: path, the line typed first, the output file, the bytes written before the
# typed lines. cyrout looks for the document's start first and holds each line back until
# the next one is read. Each reads the terminal named by a link: with the terminal as its
# standard input it would only show its usage.
ln -s /dev/tty typed.txt
programs=(cyrout cyrin)
declare -A path=([cyrout]=$cyrout [cyrin]=$cyrin)
declare -A first=([cyrout]='\begin{document}' [cyrin]='')
declare -A output=([cyrout]=output.tex [cyrin]=typedsw.txt)
declare -A style=([cyrout]="'{article}'" [cyrin]='')
head_cyrout() { printf '%s\r\n' '\documentstyle{article}' '\def\cyrlanguage{russian}\input tcilatex' '\begin{document}' ''; }
head_cyrin() { :; }

# wait_started N: until run N shows its screen (the terminal's alternate one, where the
# last runs' exit codes are not) and its line counter.
wait_started() {
  local k s
  for ((k = 0; k < 1000; k++)); do
    s=$(screen_rows)
    [[ $s == *Строка* && ! $s =~ (^|$'\n')rc ]] && return 0
    sleep 0.01
  done
  give_up "$p run $1 did not start"
}

longest=0 total=0
for p in "${programs[@]}"; do
  # r N: one run, then its exit code on a line of its own; "r""c" keeps the command line
  # that the shell echoes from matching.
  type_line "c='${path[$p]}'; r() { \"\$c\" typed.txt ${style[$p]} -o - >${output[$p]}; echo \"r\"\"c\$1=\$?\"; }"
  for ((i = 1; i <= runs; i++)); do
    rm -f "${output[$p]}"
    type_line "r $i"
    wait_started $i
    # A burst of lines and Ctrl-C, all in one go; fewer or more lines from run to run.
    keys=() lines=()
    [ -z "${first[$p]}" ] || keys+=(send-keys -t cyr -l "${first[$p]}" \; send-keys -t cyr Enter \;)
    for ((j = 1; j <= 6 + i % 10; j++)); do
      lines+=("line $j of run $i, typed at the terminal in a burst")
      keys+=(send-keys -t cyr -l "${lines[-1]}" \; send-keys -t cyr Enter \;)
    done
    start=$(now_ms)
    tmux -S "$sock" "${keys[@]}" send-keys -t cyr C-c
    for ((k = 0; k < bound_ms / 10; k++)); do
      screen_rows | grep -q "^rc$i=" && break
      sleep 0.01
    done
    took=$(($(now_ms) - start))
    total=$((total + 1))
    if ! screen_rows | grep -q "^rc$i="; then
      check "$p run $i: ended within $bound_ms ms" "no end" "ended"
      tmux -S "$sock" send-keys -t cyr C-c  # a second break, to go on with the next run
      wait_for "^rc$i="
      continue
    fi
    [ $took -le $longest ] || longest=$took
    check "$p run $i: exit code" "$(screen_rows | grep -o "^rc$i=[0-9]*")" "rc$i=255"
    # Below this run's command: the earlier runs' screens stay above it.
    check "$p run $i: times ^C is shown" "$(screen_rows | sed -n "/^\\$ r $i\$/,\$p" | grep -o '\^C' | wc -l)" 1
    # Whatever was read before the break is converted (ASCII stays as it is); complete
    # blocks of it are on disk, and nothing else.
    { "head_$p"; printf '%s\r\n' "${lines[@]}"; } >written
    size=$(stat -c %s "${output[$p]}")
    check "$p run $i: the output in whole blocks" $((size % 128)) 0
    cmp -s -n "$size" written "${output[$p]}" && [ "$size" -le $(($(stat -c %s written) / 128 * 128)) ] ||
      check "$p run $i: the output, a start of the lines typed" "$(od -c "${output[$p]}" | head -n 3)" \
        "$(od -c written | head -n 3)"
  done

  # Run 0 waits until every line typed has been read before the Ctrl-C: its output is then
  # known to the byte, the complete blocks of all the lines. The last line is short, so
  # that cyrout's line held back or not ends in the same block.
  rm -f "${output[$p]}"
  type_line "r 0"
  wait_started 0
  [ -z "${first[$p]}" ] || type_line "${first[$p]}"
  lines=()
  for ((j = 1; j <= 10; j++)); do
    lines+=("line $j of the run that waits for the reads")
    type_line "${lines[-1]}"
  done
  lines+=(.)
  type_line .
  sleep 1
  tmux -S "$sock" send-keys -t cyr C-c
  wait_for "^rc0="
  check "$p run 0: exit code" "$(screen_rows | grep -o "^rc0=[0-9]*")" "rc0=255"
  { "head_$p"; printf '%s\r\n' "${lines[@]}"; } >written
  all=$(stat -c %s written)
  want=$((all / 128 * 128))
  [ $(((all - 3) / 128 * 128)) = $want ] || give_up "run 0's lines end a block with the last one"
  [ $want -ge 384 ] || give_up "run 0's lines fill less than three blocks"
  check "$p run 0: the output's length" "$(stat -c %s "${output[$p]}")" $want
  cmp -s -n $want written "${output[$p]}" ||
    check "$p run 0: the output" "$(od -c "${output[$p]}" | head -n 3)" "$(od -c written | head -n 3)"
done

echo "[ figures ] $total runs; the longest from Ctrl-C to the shell's next line: $longest ms"
if [ $failures != 0 ]; then
  echo "--- the last pane:" >&2
  screen_rows >&2
  exit 1
fi
echo "PASSED: Ctrl-C typed right after a burst of lines ends every run of both filters"
