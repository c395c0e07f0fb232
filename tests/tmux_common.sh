# Sourced by the tests that run a filter on a real terminal, a detached tmux pane: skips
# (exit 77) where tmux or a UTF-8 locale is missing, and counts failed checks.
skip=77
if ! command -v tmux >/dev/null; then
  echo "SKIPPED: tmux not installed (Debian: tmux)"
  exit $skip
fi
if ! locale -a 2>/dev/null | grep -qix 'c\.utf-\?8'; then
  echo "SKIPPED: no C.UTF-8 locale"
  exit $skip
fi
# Substrings count characters, not bytes.
export LC_ALL=C.UTF-8

failures=0
check() {  # check WHAT GOT WANTED
  if [ "$2" != "$3" ]; then
    echo "FAILED: $1: got \"$2\", wanted \"$3\"" >&2
    failures=$((failures + 1))
  fi
}
