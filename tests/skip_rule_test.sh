#!/usr/bin/env bash
# The skip rule itself (skip.sh, and test_main.cpp through the probe program): a test that
# cannot run is reported as skipped, never as passed, and under CI it fails, naming what is
# missing.
#
#   skip_rule_test.sh PROBE
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
probe=$1
failures=0

# case_ CI CODE OUTPUT COMMANDS: COMMANDS run in a bash that has sourced skip.sh, with CI
# set as given ("-" leaves it unset); its exit code must be CODE, and its standard output
# and error together OUTPUT exactly.
case_() {
  local ci=$1 want_code=$2 want=$3 script=$4 out code
  if [ "$ci" = - ]; then
    out=$(env -u CI bash -c ". '$here/skip.sh'; $script" 2>&1)
  else
    out=$(CI=$ci bash -c ". '$here/skip.sh'; $script" 2>&1)
  fi
  code=$?
  if [ "$code" != "$want_code" ] || [ "$out" != "$want" ]; then
    echo "FAILED: CI=$ci, $script: exit code $code, wanted $want_code; output:" >&2
    echo "$out" | sed 's/^/  | /' >&2
    echo "wanted:" >&2
    echo "$want" | sed 's/^/  | /' >&2
    failures=$((failures + 1))
  fi
}

failed="FAILED: under CI"
#     CI    code output, then commands
case_ -     77 'SKIPPED: tmux not installed (Debian: tmux)' \
  'skip "tmux not installed (Debian: tmux)"; echo went on'
case_ ''    77 'SKIPPED: tmux' 'skip tmux; echo went on'  # an empty CI is no CI
case_ 1     1 $'SKIPPED: tmux\n'"$failed (CI=1) a skip is a failure: tmux" 'skip tmux; echo went on'
case_ -     77 $'SKIPPED: Xvfb\nwent on\nSKIPPED: mandoc' \
  'skip_part Xvfb; echo went on; skip_part mandoc; end_skips; echo past the end'
case_ true  1 $'SKIPPED: Xvfb\nSKIPPED: mandoc\n'"$failed (CI=true) a skip is a failure: Xvfb; mandoc" \
  'skip_part Xvfb; skip_part mandoc; end_skips; echo past the end'
case_ -     0 'ran to the end' 'end_skips; echo ran to the end'
case_ 1     0 'ran to the end' 'end_skips; echo ran to the end'
case_ -     0 'SKIPPED: wine' 'skip_code=0; skip wine; echo went on'  # run.sh by hand
# The checks tests begin with: each present tool passes, the first missing one skips.
case_ -     77 'SKIPPED: no-such-tool not installed (Debian: nothing)' \
  'need_commands bash:bash no-such-tool:nothing env:coreutils; echo went on'
case_ 1     1 $'SKIPPED: no-such-tool not installed (Debian: nothing)\n'"$failed (CI=1) a skip is a failure: no-such-tool not installed (Debian: nothing)" \
  'need_commands no-such-tool:nothing; echo went on'
case_ -     0 'went on' 'need_commands bash:bash env:coreutils; echo went on'
case_ -     77 'SKIPPED: no-such-file.sty not found (Debian: pkg-a, pkg-b)' \
  'kpsewhich() { return 1; }; need_tex_files "pkg-a, pkg-b" no-such-file.sty; echo went on'
case_ -     0 'went on' 'kpsewhich() { return 0; }; need_tex_files pkg a.sty b.def; echo went on'

# The same rule for GoogleTest cases. ctest takes "[  SKIPPED ]" in the output for a skip,
# whatever the exit code: under CI it must not be printed.
gtest_case() {  # gtest_case CI FILTER CODE PATTERN [ABSENT-PATTERN]
  local out code
  out=$(CI=$1 "$probe" --gtest_filter="$2" 2>&1)
  code=$?
  if [ "$code" != "$3" ] || ! grep -qE "$4" <<<"$out" || { [ -n "${5:-}" ] && grep -qE "$5" <<<"$out"; }; then
    echo "FAILED: CI=$1, the probe's $2: exit code $code, wanted $3; output:" >&2
    echo "$out" | sed 's/^/  /' >&2
    failures=$((failures + 1))
  fi
}
gtest_case '' Probe.Skips 0 '^SKIPPED: the probe.s reason \(Debian: probe\)$'
gtest_case '' Probe.Skips 0 '^\[  SKIPPED \] Probe.Skips'
gtest_case 1 Probe.Skips 1 '^FAILED: Probe.Skips .*CI.*: the probe.s reason' '\[  SKIPPED \]'
gtest_case 1 Probe.Passes 0 '^\[  PASSED  \] 1 test'

[ $failures = 0 ] || exit 1
echo "PASSED: the skip rule, for shell tests and GoogleTest cases, with and without CI"
