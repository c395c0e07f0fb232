# Sourced by the tests that run a filter on a real terminal, a detached tmux pane: skips
# (exit 77) where tmux or a UTF-8 locale is missing, counts failed checks, and drives the
# pane. The sourcing script sets $sock (the tmux server's socket) and $work, and defines
# give_up MESSAGE, which ends the test.
skip=77
if ! command -v tmux >/dev/null; then
  echo "SKIPPED: tmux not installed (Debian: tmux)"
  exit $skip
fi
if ! locale -a 2>/dev/null | grep -qix 'c\.utf-\?8'; then
  echo "SKIPPED: no C.UTF-8 locale (Debian: libc-bin)"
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

# A pane named cyr, 80 x 25 unless given COLUMNS ROWS, running a bare interactive shell in
# $work, prompt "$ ", with no history file, which the shell would still be writing while the
# test removes $work.
start_pane() {
  tmux -S "$sock" -u -f /dev/null new-session -d -x "${1:-80}" -y "${2:-25}" -s cyr \
    "env -i PATH=/usr/bin:/bin HOME='$work' HISTFILE=/dev/null TERM=screen LANG=C.UTF-8 LC_ALL=C.UTF-8 \
     PS1='$ ' bash --norc --noprofile -i"
}
screen_rows() { tmux -S "$sock" capture-pane -p -t cyr; }
type_line() { tmux -S "$sock" send-keys -t cyr -l "$1" && tmux -S "$sock" send-keys -t cyr Enter; }
wait_for() {  # wait_for REGEX: until a row of the pane matches, for 10 s at most
  local i
  for ((i = 0; i < 200; i++)); do
    screen_rows | grep -qE "$1" && return 0
    sleep 0.05
  done
  give_up "waited in vain for \"$1\""
}
