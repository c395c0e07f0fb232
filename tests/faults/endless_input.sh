#!/usr/bin/env bash
# Endless and long inputs through both filters as built. The look over a pipe's input holds
# it in memory, up to a bound of 16 MiB, and nothing on disk: /dev/zero by name and the
# lines of yes through a pipe, each for a few seconds, leave the temporary folder empty and
# the peak resident size (VmHWM) within the bound above that of a run on a short pipe, and
# the run goes on until Ctrl-Break ends it. A pipe longer than the bound, UTF-8 throughout,
# is still converted whole: into the output of the same text from a file. Prints the peaks.
#
#   endless_input.sh CYROUT CYRIN
set -euo pipefail
export LC_ALL=C

abs() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
cyrout=$(abs "$1") cyrin=$(abs "$2")
bound_kb=$((16 << 10)) slack_kb=$((8 << 10)) seconds=3

work=$(mktemp -d "${TMPDIR:-/tmp}/cyr-endless.XXXXXX")
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
mkdir tmp
export TMPDIR=$work/tmp

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

# The run started last, $!: its peak after SECONDS, then Ctrl-Break, which it must still be
# running to take.
measure() {  # measure NAME SECONDS: sets $peak
  local pid=$! name=$1 code=0
  pids+=("$pid")
  sleep "$2"
  if ! kill -0 "$pid" 2>/dev/null; then
    fail "$name ended by itself"
    peak=0
    return
  fi
  peak=$(peak_kb "$pid")
  kill -INT "$pid"
  wait "$pid" || code=$?
  [ "$code" = 255 ] || fail "$name: exit code $code after Ctrl-Break, not 255"
}

printf '%-8s %-28s %10s\n' filter input "peak KB"
for filter in cyrout cyrin; do
  program=${!filter}
  # The measure: a short pipe that stays open, so that the run waits.
  "$program" -q -o /dev/null < <(printf 'a short text\r\n'; sleep 10) &
  measure "$filter on a short pipe" 1
  base=$peak
  printf '%-8s %-28s %10s\n' "$filter" "a short pipe" "$base"
  "$program" -q -o /dev/null /dev/zero </dev/null &
  measure "$filter on /dev/zero" "$seconds"
  printf '%-8s %-28s %10s\n' "$filter" "/dev/zero" "$peak"
  [ "$peak" -le $((base + bound_kb + slack_kb)) ] ||
    fail "$filter on /dev/zero took $peak KB, $base KB on a short pipe: more than the bound"
  "$program" -q -o /dev/null < <(yes 'y, from yes, without end') &
  measure "$filter on yes" "$seconds"
  printf '%-8s %-28s %10s\n' "$filter" "yes through a pipe" "$peak"
  [ "$peak" -le $((base + bound_kb + slack_kb)) ] ||
    fail "$filter on yes took $peak KB, $base KB on a short pipe: more than the bound"
  [ -z "$(ls -A tmp)" ] || fail "$filter left files in the temporary folder: $(ls -A tmp)"
  [ "$(du -sk tmp | cut -f1)" -le 8 ] || fail "$filter grew the temporary folder"
done

# 20 MiB of UTF-8 in whole lines: the look at the pipe stops at the bound, the look at the
# file reads it all, and both take it for UTF-8.
{
  printf '\\documentclass{article}\r\n\\begin{document}\r\n'
  (set +o pipefail; yes $'\xd0\xa2\xd0\xb5\xd0\xba\xd1\x81\xd1\x82 \xd1\x81\xd1\x82\xd0\xb0\xd1\x82\xd1\x8c\xd0\xb8: \xd1\x91\xd0\xbc\xd0\xba\xd0\xbe\xd1\x81\xd1\x82\xd1\x8c \xd0\xb8 \xd0\xb5\xd1\x91 \xd0\xbe\xd1\x86\xd0\xb5\xd0\xbd\xd0\xba\xd0\xb0.\r' | head -n 500000)
  printf '\\end{document}\r\n'
} >long.txt
[ "$(stat -c %s long.txt)" -gt $((bound_kb * 1024)) ] || fail "long.txt is shorter than the bound"
for filter in cyrout cyrin; do
  program=${!filter}
  "$program" -q -o from-file.out long.txt
  # A pipe proper: a file as standard input could be sought.
  cat long.txt | "$program" -q -o from-pipe.out
  cmp -s from-file.out from-pipe.out || fail "$filter: a pipe longer than the bound differs from the file"
  [ "$(stat -c %s from-pipe.out)" -gt $((bound_kb * 1024)) ] || fail "$filter: the pipe's output is short"
done

if [ $failures != 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "PASSED: endless inputs held within 16 MiB in memory, nothing on disk; a long pipe converted whole"
