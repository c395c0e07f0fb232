#!/usr/bin/env bash
# Installs this build as a user would and runs what was installed: cmake --install into a
# prefix (then moved elsewhere, as a relocated tree), the Debian package unpacked into a
# scratch root (dpkg -x), and with CYR_DPKG_INSTALL=1 as root the package installed for
# real (dpkg -i, then dpkg -P). In each: the three programs, the library that cyrkey-sim
# loads (from that tree, with the build tree out of reach), and man -l on every manual
# page, which must render without a warning. Last, the
# source tarball: nothing of a build or of git in it, and it builds.
#
#   package_test.sh BUILD_DIR SOURCE_DIR
#
# Exits 77 (skipped) where dpkg-deb or man is missing, and when it could not install the
# package for real (tests/skip.sh: under CI that is a failure).
set -euo pipefail
shopt -s extglob
build=$(cd "$1" && pwd) src=$(cd "$2" && pwd)
. "$src/tests/skip.sh"
for tool in cpack:cmake dpkg-deb:dpkg man:man-db groff:groff-base; do
  command -v "${tool%%:*}" >/dev/null || skip "${tool%%:*} not installed (Debian: ${tool#*:})"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d "${TMPDIR:-/tmp}/cyr-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# without_build COMMAND...: COMMAND with an empty directory in place of the build tree,
# where the system lets the test have mount points of its own (a user namespace); else
# COMMAND as it is, and the dynamic linker's log alone shows which library was loaded.
without_build() {
  if unshare -rm true 2>/dev/null; then
    unshare -rm sh -c 'mount -t tmpfs none "$1" && shift && exec "$@"' sh "$build" "$@"
  else
    "$@"
  fi
}

# The files every installed tree holds, below its prefix.
installed=(bin/cyrout bin/cyrin bin/cyrkey-sim lib/cyr/libcyrkey.so
  share/man/man1/cyrout.1 share/man/man1/cyrin.1 share/man/man1/cyrkey-sim.1
  share/doc/cyr/examples/sample.tex share/doc/cyr/examples/letter.txt share/doc/cyr/copyright)
# The TeX support files, once the sources have them.
[ -f "$src/tex/CMakeLists.txt" ] && installed+=(share/texmf/tex/latex/cyr/cyr866.sty)

# check_tree NAME PREFIX [EXCLUDED]: the files (but those under EXCLUDED, a pattern of
# paths that dpkg is told not to install), the programs run from there, the manual pages.
check_tree() {
  local name=$1 prefix=$2 excluded=${3:-} f p run=$work/run-$1
  for f in "${installed[@]}"; do
    [[ -n $excluded && /usr/$f == $excluded ]] && continue
    [ -e "$prefix/$f" ] || fail "$name: $f is not installed"
  done
  mkdir -p "$run"
  for p in cyrout cyrin cyrkey-sim; do
    [ "$("$prefix/bin/$p" --version 2>&1)" = "$p $version" ] ||
      fail "$name: $p --version says \"$("$prefix/bin/$p" --version 2>&1)\", not \"$p $version\""
  done
  (cd "$run" && "$prefix/bin/cyrout" "$src/examples/sample.tex" \
    '[12pt,cyr866]{article}' </dev/null >out.txt 2>&1) || fail "$name: cyrout on the sample: $(cat "$run/out.txt")"
  grep -q 'begin{document}' "$run/output.tex" 2>/dev/null || fail "$name: cyrout wrote no document"
  # A book takes the support files of the tree it was installed with: a mark added to the
  # tree's copy must be in the book's.
  local support=$prefix/share/texmf/tex/latex/cyr
  if [ -f "$support/cyr866.sty" ] && [ -w "$support/cyr866.sty" ]; then
    mkdir -p "$run/src"
    cp "$src/examples/sample.tex" "$run/src/master.tex"
    cp "$support/cyr866.sty" "$run/cyr866.sty.kept"
    echo "% the tree's own copy" >>"$support/cyr866.sty"
    (cd "$run" && "$prefix/bin/cyrout" --book book src/master.tex '?' y </dev/null >out.txt 2>&1) ||
      fail "$name: cyrout --book: $(cat "$run/out.txt")"
    grep -q "the tree's own copy" "$run/book/cyr866.sty" 2>/dev/null ||
      fail "$name: the book's support files are not the installed tree's"
    cp "$run/cyr866.sty.kept" "$support/cyr866.sty"
  fi
  cp "$src/examples/letter.txt" "$run/"
  (cd "$run" && "$prefix/bin/cyrin" letter.txt </dev/null) || fail "$name: cyrin on the letter"
  cmp -s "$run/lettersw.txt" "$src/tests/import/golden/lettersw.txt" ||
    fail "$name: cyrin's lettersw.txt is not the golden one"
  # cyrkey-sim finds the library in the tree it was installed with, and nowhere else: it
  # runs with the build tree out of reach, and the dynamic linker's log names the file
  # that it loaded, which must be this tree's.
  local session loaded
  rm -f "$work"/ld.*
  session=$(printf 'setkbhook\ndown lshift\ndown rshift\nchar 0xF7\n' |
    (cd / && without_build env -u LD_LIBRARY_PATH LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" \
      "$prefix/bin/cyrkey-sim" 2>&1)) ||
    fail "$name: cyrkey-sim: $session"
  grep -q 'wParam=0x00BF lParam=0x00000000 (was wParam=0x00F7)' <<<"$session" ||
    fail "$name: cyrkey-sim did not rewrite the letter: $session"
  loaded=$(sed -n 's/.*calling init: \(.*libcyrkey[^ ]*\).*/\1/p' "$work"/ld.* 2>/dev/null |
    xargs -r realpath -m | sort -u)
  [ "$loaded" = "$(realpath "$prefix/lib/cyr/libcyrkey.so")" ] ||
    fail "$name: cyrkey-sim loaded \"$loaded\", not the library of its own tree"
  for p in cyrout cyrin cyrkey-sim; do
    local page=$prefix/share/man/man1/$p.1 text warnings
    [[ -n $excluded && /usr/share/man/man1/$p.1 == $excluded ]] && continue
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$work/warnings") || fail "$name: man -l $p.1"
    warnings=$(grep -v '^$' "$work/warnings" || true)
    [ -z "$warnings" ] || fail "$name: man -l $p.1 warns: $warnings"
    grep -q "^NAME" <<<"$text" && grep -q "^DESCRIPTION" <<<"$text" ||
      fail "$name: man -l $p.1 shows no NAME or DESCRIPTION"
  done
}

# 1. cmake --install into a prefix; then the whole tree moved: the run path is relative.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree install "$work/prefix"
mv "$work/prefix" "$work/moved"
check_tree moved "$work/moved"

# 2. The Debian package.
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; exit 1; }
deb=$(ls "$work"/deb/*.deb)
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = cyr ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), not $version"
# Nothing but the C and C++ run times (libgcc-s1 is the C++ run time's own).
for dep in $(field Depends | tr ',' '\n' | sed 's/(.*)//; s/ //g'); do
  case $dep in libc6 | libstdc++6 | libgcc-s1) ;; *) fail "the package depends on $dep" ;; esac
done
for want in texlive-latex-base texlive-lang-cyrillic; do
  field Suggests | grep -qw "$want" || fail "the package does not suggest $want"
done
dpkg-deb -x "$deb" "$work/root"
# The license, as Debian's machine-readable copyright file.
copyright=$work/root/usr/share/doc/cyr/copyright
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" &&
  grep -qx 'License: Expat' "$copyright" && grep -q 'Permission is hereby granted' "$copyright" ||
  fail "the package's copyright file is not the license in Debian's form"
check_tree "dpkg -x" "$work/root/usr"
if [ "${CYR_DPKG_INSTALL:-0}" = 1 ] && [ "$(id -u)" = 0 ]; then
  # A slim system tells dpkg to leave out manual pages and documents.
  excluded=$(sed -n 's/^path-exclude=//p' /etc/dpkg/dpkg.cfg.d/* 2>/dev/null | paste -sd'|' || true)
  dpkg -i "$deb" >/dev/null
  if [ -n "$excluded" ]; then
    check_tree "dpkg -i" /usr "@($excluded)"
  else
    check_tree "dpkg -i" /usr
    [ "$(man -w cyrout 2>/dev/null)" = /usr/share/man/man1/cyrout.1 ] || fail "man cannot find cyrout"
  fi
  dpkg -P cyr >/dev/null
  [ ! -e /usr/bin/cyrout ] || fail "dpkg -P left /usr/bin/cyrout"
elif [ "$(id -u)" != 0 ]; then
  skip_part "dpkg -i of the package, which needs root (and CYR_DPKG_INSTALL=1)"
else
  skip_part "dpkg -i of the package into this system, which wants CYR_DPKG_INSTALL=1 (CI sets it)"
fi

# 3. The source tarball: the tree as in git, without builds; it builds cyrout alone with
#    cmake and a compiler, without GoogleTest.
(cd "$build" && cpack --config CPackSourceConfig.cmake -B "$work/src" >"$work/cpack-src.log" 2>&1) ||
  { cat "$work/cpack-src.log" >&2; fail "cpack --config CPackSourceConfig.cmake"; exit 1; }
tarball=$work/src/cyr-$version.tar.gz
[ -f "$tarball" ] || fail "no $tarball"
listing=$(tar tzf "$tarball")
unwanted=$(grep -E "^cyr-$version/(build[^/]*|out|\.git)(/|$)" <<<"$listing" | head -3 || true)
[ -z "$unwanted" ] || fail "the source tarball holds $unwanted"
for f in CMakeLists.txt README.md LICENSE docs/cyrout.1 export/main.cpp scripts/demo; do
  grep -qx "cyr-$version/$f" <<<"$listing" || fail "the source tarball lacks $f"
done
tar xzf "$tarball" -C "$work/src"
if cmake -S "$work/src/cyr-$version" -B "$work/src/build" -DBUILD_TESTING=OFF -DCYR_BENCH=OFF \
  >"$work/src-build.log" 2>&1 &&
  cmake --build "$work/src/build" -j 4 --target cyrout >>"$work/src-build.log" 2>&1; then
  [ "$("$work/src/build/export/cyrout" --version)" = "cyrout $version" ] ||
    fail "cyrout from the tarball says $("$work/src/build/export/cyrout" --version)"
else
  fail "the source tarball does not build: $(tail -5 "$work/src-build.log")"
fi

[ $failures = 0 ] || exit 1
end_skips
echo "PASSED: cmake --install (moved too), the Debian package ($(field Depends)) and the source tarball"
