#!/usr/bin/env bash
# Big and hostile inputs through both filters: random bytes (as they come, when the first
# 0x1A soon ends the input, and with every 0x1A taken out), one line of 10 MB, millions
# of empty lines, files of only 0x1A, only CR or only LF, and a "\QTR{userB}" argument that
# never closes. Each run must finish with exit code 0 and nothing on standard output,
# write only lines that end in CR LF and keep the filter's line length, write no more lines
# than the input allows, and stay within 1 MB of the maximum resident size that the
# bundled sample takes: memory must not grow with the input. Prints a table of the runs.
# Needs perl (Debian's perl-base, which every system has) to count the input's lines.
#
#   big_inputs.sh CYROUT CYRIN [ci | full]
#
# "ci" (the default) runs at sizes that take seconds; "full" at the sizes the filters are
# meant to survive (1 GB of random bytes, 10 million empty lines: minutes and 2.5 GB of
# disk). Exits 77 (skipped) where GNU time is missing.
set -euo pipefail
export LC_ALL=C

. "$(dirname "$0")/../skip.sh"
[ -x /usr/bin/time ] || skip "GNU time (/usr/bin/time) is not installed (Debian: time)"
abs() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
cyrout=$(abs "$1") cyrin=$(abs "$2") scale=${3:-ci}
here=$(cd "$(dirname "$0")" && pwd)
examples=$here/../../examples

case $scale in
  ci) random=$((8 << 20)) blank_lines=200000 only=$((1 << 20)) qtr_lines=20000 limit=120 ;;
  full) random=$((1 << 30)) blank_lines=10000000 only=$((10 << 20)) qtr_lines=100000 limit=1800 ;;
  *) echo "usage: $0 CYROUT CYRIN [ci | full]" >&2; exit 2 ;;
esac
long_line=$((10 << 20))
slack_kb=1024

work=$(mktemp -d "${TMPDIR:-/tmp}/cyr-big.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# ---- The inputs.
repeat_byte() {  # repeat_byte OCTAL COUNT
  head -c "$2" /dev/zero | tr '\0' "\\$1"
}
lines_of() {  # lines_of TEXT COUNT: COUNT lines of TEXT and LF (yes ends on a closed pipe)
  (set +o pipefail; yes "$1" | head -n "$2")
}
make_inputs() {
  cp "$examples/sample.tex" sample.in
  head -c "$random" /dev/urandom >random.in
  tr -d '\032' <random.in >random-no-eof.in
  { repeat_byte 170 "$long_line"; printf '\r\nafter the long line\r\n'; } >long-line.in  # 'x'
  lines_of $'\r' "$blank_lines" >blank-lines.in  # CR LF each
  repeat_byte 032 "$only" >only-eof.in
  repeat_byte 015 "$only" >only-cr.in
  repeat_byte 012 "$only" >only-lf.in
  {
    printf '\\begin{document}\r\n\\QTR{userB}{bold from here, and never closed\r\n'
    lines_of $'\xcf\xf0\xe8\xec\xe5\xf0 \xf2\xe5\xea\xf1\xf2\xe0, \xea\xee\xf2\xee\xf0\xfb\xe9 \xed\xe5 \xea\xee\xed\xf7\xe0\xe5\xf2\xf1\xff\r' \
      "$qtr_lines"
  } >qtr-unclosed.in
}

# The lines of an input as the filters count them: CR LF, CR and LF each end one, 0x1A
# ends the input, a last line without an end counts, and a line longer than a line's store
# (65,535 bytes) counts as one line for each store's worth.
count_lines() {
  perl -0777 -ne '
    s/\x1a.*//s;
    my $n = 0;
    while (/\G([^\r\n]*)(\r\n|\r|\n|\z)/gc) {
      my ($len, $end) = (length $1, $2);
      last if $len == 0 && $end eq "";
      $n += $len > 65535 ? int(($len + 65534) / 65535) : 1;
      last if $end eq "";
    }
    print $n' "$1"
}

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# run NAME FILTER PROGRAM OUTPUT MAXLEN ARGS...: one run, checked, and a row of the table.
run() {
  local name=$1 filter=$2 program=$3 output=$4 maxlen=$5
  shift 5
  rm -f "$output"
  local code kb secs
  /usr/bin/time -f '%x %M %e' -o time.out timeout "$limit" "$program" "$@" \
    </dev/null >stdout.out 2>stderr.out || true
  read -r code kb secs < <(tail -n 1 time.out)
  last_kb=$kb
  case $code in
    0) ;;
    124) fail "$filter on $name did not finish within $limit s" ;;
    *) fail "$filter on $name: exit code $code $(head -c 300 stderr.out)" ;;
  esac
  [ -s stdout.out ] && fail "$filter on $name wrote to standard output: $(head -c 100 stdout.out | od -c | head -n 2)"
  local lines=0 bad_end=0 too_long=0
  if [ -f "$output" ]; then
    lines=$(tr -cd '\n' <"$output" | wc -c)
    # Each line ends with CR LF and holds no CR of its own; the file ends with LF.
    read -r bad_end too_long < <(awk -v max="$maxlen" '
      { n = length($0)
        if (substr($0, n) != "\r" || index(substr($0, 1, n - 1), "\r")) bad++
        if (n - 1 > max) long++ }
      END { print bad + 0, long + 0 }' "$output")
    if [ -s "$output" ] && [ "$(tail -c 1 "$output" | od -An -tx1 | tr -d ' ')" != 0a ]; then
      bad_end=$((bad_end + 1))
    fi
  else
    fail "$filter on $name made no output"
  fi
  [ "$bad_end" = 0 ] || fail "$filter on $name: $bad_end lines do not end with CR LF"
  [ "$too_long" = 0 ] || fail "$filter on $name: $too_long lines longer than $maxlen bytes"
  # Where the lines' lengths are known, all of them, as runs of equal lengths.
  local want=${want_lengths[$filter:$name]:-} got
  if [ -n "$want" ] && [ -f "$output" ]; then
    got=$(awk '{ print length($0) - 1 }' "$output" | uniq -c |
      awk '{ printf "%s%d x %d", (NR > 1 ? ", " : ""), $1, $2 }')
    [ "$got" = "$want" ] || fail "$filter on $name: lines of $got bytes, not $want"
  fi
  local in_lines=${input_lines[$name]}
  local bound
  if [ "$filter" = cyrin ]; then bound=$in_lines; else bound=$((2 * in_lines + 5)); fi
  if [ "$filter" = cyrin ] && [ "$lines" != "$in_lines" ]; then
    fail "cyrin on $name wrote $lines lines for $in_lines"
  elif [ "$lines" -gt "$bound" ]; then
    fail "$filter on $name wrote $lines lines for $in_lines"
  fi
  if [ -n "${base_kb[$filter]:-}" ] && [ "$kb" -gt $((base_kb[$filter] + slack_kb)) ]; then
    fail "$filter on $name took $kb KB, the sample $((base_kb[$filter])) KB: memory grows with the input"
  fi
  printf '%-8s %-22s %-8s %12s %12s %10s %8s\n' "$filter" "$name" "${*:2}" \
    "$(stat -c %s "$name.in")" "$lines" "$kb" "$secs"
}

make_inputs
declare -A input_lines base_kb want_lengths
# The long line comes out in pieces of a line's store (65,535 bytes) and the rest, then the
# line after it; cyrout's output starts with an empty line.
pieces="$((long_line / 65535)) x 65535"
[ $((long_line % 65535)) = 0 ] || pieces+=", 1 x $((long_line % 65535))"
want_lengths[cyrin:long-line]="$pieces, 1 x 19"
want_lengths[cyrout:long-line]="1 x 0, $pieces, 1 x 19"
for f in *.in; do input_lines[${f%.in}]=$(count_lines "$f"); done

printf '%-8s %-22s %-8s %12s %12s %10s %8s\n' filter input args "input bytes" "lines out" "max KB" seconds
# The sample comes first and sets the measure: the resident size of a run on a small,
# ordinary input.
names=(sample random random-no-eof long-line blank-lines only-eof only-cr only-lf qtr-unclosed)
for name in "${names[@]}"; do
  run "$name" cyrout "$cyrout" output.tex 65535 "$name.in"
  [ "$name" = sample ] && base_kb[cyrout]=$last_kb
  run "$name" cyrout "$cyrout" output.tex 65535 "$name.in" '?'
  cp "$name.in" "$name.txt"
  # A recoded line may grow to five times a line's store: it is written whole.
  run "$name" cyrin "$cyrin" "${name:0:6}sw.txt" 327675 "$name.txt"
  [ "$name" = sample ] && base_kb[cyrin]=$last_kb
  rm -f "$name.txt" "${name:0:6}sw.txt"
done

if [ $failures != 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "PASSED: every big and hostile input finished, with its lines in order and memory flat"
