#!/usr/bin/env bash
# The page in a real browser against this build's programs: builds the page into BUILD
# with scripts/web, then drives it in headless Chromium (page_test.py). Says SKIPPED and
# exits 77 where a tool is missing.
#
#   run.sh BUILD CYROUT CYRIN
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1 cyrout=$2 cyrin=$3

missing=()
command -v emcmake >/dev/null || missing+=(emcmake)
command -v chromium >/dev/null || missing+=(chromium)
command -v chromedriver >/dev/null || missing+=(chromedriver)
# Selenium is Debian's, for Debian's own python: another python on PATH does not have it.
/usr/bin/python3 -c 'import selenium' 2>/dev/null || missing+=("selenium for /usr/bin/python3")
if [ ${#missing[@]} -gt 0 ]; then
  list=$(printf '%s, ' "${missing[@]}")
  echo "SKIPPED: ${list%, } not found (Debian: emscripten chromium chromium-driver python3-selenium)"
  exit 77
fi

"$root/scripts/web" "$build"
exec /usr/bin/python3 "$here/page_test.py" "$build/site" "$cyrout" "$cyrin" "$root/examples" \
  "$root/tests/export/data/book"
