# Sourced by the tests that run a filter on a real terminal, a detached tmux pane: skips
# (skip.sh) where tmux or a UTF-8 locale is missing, makes the test's directory, counts
# failed checks, and drives the pane. The sourcing script calls tmux_workdir NAME, which
# sets $work and $sock (the tmux server's socket; a test with several servers may point it
# at other sockets in $work), and ends the test with give_up MESSAGE.
. "$(dirname "${BASH_SOURCE[0]}")/skip.sh"
. "$(dirname "${BASH_SOURCE[0]}")/screen_colours.sh"
command -v tmux >/dev/null || skip "tmux not installed (Debian: tmux)"
locale -a 2>/dev/null | grep -qix 'c\.utf-\?8' || skip "no C.UTF-8 locale (Debian: libc-bin)"
# Substrings count characters, not bytes.
export LC_ALL=C.UTF-8

# $work, a fresh directory, and $sock in it; at the end every tmux server with a socket in
# $work is stopped and $work removed, unless give_up has kept it for a look.
keep=0
tmux_workdir() {  # tmux_workdir NAME
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  sock=$work/tmux.sock
  trap tmux_cleanup EXIT
}
tmux_cleanup() {
  local s
  for s in "$work"/*.sock; do [ -S "$s" ] && { tmux -S "$s" kill-server 2>/dev/null || true; }; done
  [ $keep = 1 ] || rm -rf "$work"
}
give_up() {
  keep=1
  echo "FAILED: $*" >&2
  echo "--- the pane:" >&2
  screen_rows >&2 || true
  echo "(files kept in $work)" >&2
  exit 1
}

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
