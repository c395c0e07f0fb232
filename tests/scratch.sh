# The scratch directory of a shell test: made under TMPDIR and entered, removed when the
# test ends, and kept where it failed, with a line that says where.
#   . "$(dirname "$0")/../scratch.sh"
#   scratch cyrout-NAME          makes $work and goes there
#   fail "what went wrong"       a function failing_case, where the test defines one,
#                                names the case in the message
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

scratch() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  keep=0
  trap '[ $keep = 1 ] || rm -rf "$work"' EXIT
  cd "$work"
}

fail() {
  keep=1
  local what=""
  if declare -F failing_case >/dev/null; then what=" ($(failing_case))"; fi
  echo "FAILED$what: $*" >&2
  echo "(files kept in $work)" >&2
  exit 1
}
