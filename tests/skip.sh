# Sourced by every shell test: the one rule for a test, or a part of one, that cannot run
# here. It says "SKIPPED: <what is missing> (Debian: <package>)", and the whole test is then
# reported as skipped (exit 77, ctest's SKIP_RETURN_CODE), never as passed. Where CI is set
# (non-empty) a skip is a failure instead: a CI machine that lacks a tool must say so loudly.
#
#   skip REASON         the test cannot run at all: stops it now
#   skip_part REASON    one part cannot run: the test goes on with the others
#   end_skips           at the end of a test with parts: exits as skipped if a part was
#
# A script run by hand may set skip_code=0 to end a skipped run with 0 instead of 77.

skipped_parts=()

skip_part() {
  skipped_parts+=("$*")
  echo "SKIPPED: $*"
}

end_skips() {
  [ ${#skipped_parts[@]} -gt 0 ] || return 0
  if [ -n "${CI:-}" ]; then
    local missing
    missing=$(printf '%s; ' "${skipped_parts[@]}")
    echo "FAILED: under CI (CI=$CI) a skip is a failure: ${missing%; }" >&2
    exit 1
  fi
  exit "${skip_code:-77}"
}

skip() {
  skip_part "$@"
  end_skips
}

# The checks most tests begin with, each a skip where it fails:
#   need_commands CMD:PACKAGE ...   every command is on PATH
#   need_tex_files PACKAGES FILE... TeX finds every file
need_commands() {
  local t
  for t; do command -v "${t%%:*}" >/dev/null || skip "${t%%:*} not installed (Debian: ${t#*:})"; done
}
need_tex_files() {
  local packages=$1 f
  shift
  for f; do kpsewhich "$f" >/dev/null || skip "$f not found (Debian: $packages)"; done
}
