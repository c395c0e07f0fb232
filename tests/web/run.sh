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

. "$here/../skip.sh"

need_commands emcmake:emscripten chromium:chromium chromedriver:chromium-driver
# Selenium is Debian's, for Debian's own python: another python on PATH does not have it.
/usr/bin/python3 -c 'import selenium' 2>/dev/null ||
  skip "selenium for /usr/bin/python3 not found (Debian: python3-selenium)"

"$root/scripts/web" "$build"
exec /usr/bin/python3 "$here/page_test.py" "$build/site" "$cyrout" "$cyrin" "$root/examples" \
  "$root/tests/export/data/book" "$root/tex"
