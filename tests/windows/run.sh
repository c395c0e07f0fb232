#!/usr/bin/env bash
# The Windows build under Wine: cross-builds cyrout.exe, cyrin.exe, cyrkey.dll and its
# companion cyrkey.exe with mingw-w64, checks the DLL's export table and shared section,
# runs the hook with a companion and three typing processes, and runs both programs on the
# Linux tests' inputs, where every file, the standard output and the exit code must be those
# of the Linux programs, byte for byte; on a tmux terminal (where tmux is installed) the
# screens too. Under Xvfb (where installed): typing into an ANSI window in the Russian
# locale through the keyboard, and cyrkey.exe's ways out, with a screenshot of its menu.
#
#   run.sh [--arch x86_64|i686] [--build DIR] [--cyrout PATH --cyrin PATH] [--ctest]
#
# --arch: the files for 64-bit Windows (the default) or for 32-bit Windows, which run in a
# 32-bit Wine prefix. --build: the cross build's directory (build/windows by default,
# build/windows-i686 for i686); the files land in its bin/. --cyrout, --cyrin: the Linux
# programs to compare with; without them they are built in DIR/native. Where mingw-w64 or
# Wine is missing it says SKIPPED and exits 0, or 77 with --ctest; where a part's tool is
# missing (tmux, Xvfb, the Russian locale, mandoc) that part says SKIPPED and the run, once
# the other parts pass, ends as skipped too. Under CI any skip is a failure (tests/skip.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
arch=x86_64
build=
native_cyrout= native_cyrin=
skip_code=0
while [ $# -gt 0 ]; do
  case $1 in
    --arch) arch=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --cyrout) native_cyrout=$(realpath "$2"); shift 2 ;;
    --cyrin) native_cyrin=$(realpath "$2"); shift 2 ;;
    --ctest) skip_code=77; shift ;;
    *) echo "usage: run.sh [--arch x86_64|i686] [--build DIR] [--cyrout PATH --cyrin PATH] [--ctest]" >&2; exit 2 ;;
  esac
done
case $arch in
  x86_64) triplet=x86_64-w64-mingw32 packages="g++-mingw-w64-x86-64-win32 wine wine64"
    wine_arch=win64 bits=win64 default_build=$root/build/windows ;;
  i686) triplet=i686-w64-mingw32 packages="g++-mingw-w64-i686-win32 wine wine32:i386"
    wine_arch=win32 bits=win32 default_build=$root/build/windows-i686 ;;
  *) echo "run.sh: --arch is x86_64 or i686, not $arch" >&2; exit 2 ;;
esac
build=$(realpath -m "${build:-$default_build}")
jobs=$(nproc 2>/dev/null || echo 2)

. "$here/../skip.sh"
no_wine() { skip "$* (Debian: apt-get install $packages)"; }
command -v $triplet-g++-win32 >/dev/null ||
  command -v $triplet-g++ >/dev/null || no_wine "mingw-w64 for $arch not installed"
command -v wine >/dev/null || no_wine "wine not installed"
command -v wineserver >/dev/null || no_wine "wineserver not installed"
objdump=$triplet-objdump

quietly() {  # the output only when the command fails
  local log
  log=$(mktemp)
  "$@" >"$log" 2>&1 || { cat "$log"; rm -f "$log"; echo "FAILED: $*"; exit 1; }
  rm -f "$log"
}
echo "== cross build in $build"
quietly cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
quietly cmake --build "$build" -j "$jobs"
bin=$build/bin
if [ -z "$native_cyrout" ] || [ -z "$native_cyrin" ]; then
  echo "== Linux build to compare with, in $build/native"
  quietly cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCYR_BENCH=OFF
  quietly cmake --build "$build/native" -j "$jobs" --target cyrout cyrin
  native_cyrout=$build/native/export/cyrout
  native_cyrin=$build/native/import/cyrin
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/cyr-wine.XXXXXX")
export WINEPREFIX=$work/prefix WINEARCH=$wine_arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The code page of the messages' characters: the four letters' codes are the same numbers
# in it and in UTF-16.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
xvfb=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
echo "== a fresh Wine prefix"
setsid -w wineboot -i </dev/null >/dev/null 2>&1
# Without the 32-bit loader Wine says so, and a 32-bit prefix is never made.
if [ "$arch" = i686 ] && ! setsid -w wine cmd /c exit 0 </dev/null >/dev/null 2>&1; then
  no_wine "32-bit Wine not installed"
fi

passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAILED: $*"
}

# A 64-bit prefix would run the 32-bit files too, beside its own 64-bit processes.
if [ "$arch" = i686 ]; then
  if [ -d "$WINEPREFIX/drive_c/windows/syswow64" ]; then
    fail "the Wine prefix is not a 32-bit one"
  else
    pass
  fi
fi

# ---- the DLL's tables ------------------------------------------------------------------
echo "== export table and sections"
dll=$bin/cyrkey.dll
headers=$($objdump -p "$dll")
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
  sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \([A-Za-z_][A-Za-z0-9_]*\)$/\2 @\1/p' |
  awk '{ sub("@", "", $2); print $1 " @" $2 + 1 }' | sort -t@ -k2n | tr '\n' ' ')
if grep -q 'Ordinal Base[[:space:]]*1$' <<<"$headers" &&
  [ "$exports" = "WEP @1 SETKBHOOK @2 REMOVEKBHOOK @3 " ]; then
  pass
else
  fail "exports are \"$exports\", wanted WEP @1, SETKBHOOK @2, REMOVEKBHOOK @3 by name"
fi

sections=$($objdump -h "$dll")
shared=$(awk '/^ *[0-9]+ /{ name = $2; idx = $1 } /SHARED/{ print idx, name }' <<<"$sections")
flags=$(grep -A1 ' \.shr ' <<<"$sections" | tail -1 || true)
if [ "$(wc -l <<<"$shared")" = 1 ] && [ "${shared#* }" = .shr ] &&
  grep -q 'DATA' <<<"$flags" && ! grep -q 'READONLY' <<<"$flags"; then
  pass
else
  fail "the one shared section must be .shr, writable data; shared: \"$shared\", flags: $flags"
fi
# objdump -t counts sections from 1, objdump -h from 0.
shr_number=none
[ -z "$shared" ] || shr_number=$((${shared%% *} + 1))
symbols=$($objdump -t "$dll")
for name in hInst chwnd hhook bHooked bCyr ks; do
  # 32-bit symbols have one more leading underscore.
  mangled="_*_ZN6cyrkey${#name}${name}E"
  if grep -q "(sec  *$shr_number).* $mangled\$" <<<"$symbols"; then
    pass
  else
    fail "$name is not in the shared section: $(grep " $mangled\$" <<<"$symbols" || echo missing)"
  fi
done

# Taken to a bare Windows machine, the four files need nothing but the system's DLLs.
# The companion also draws its menu and icon (gdi32, shell32); the filters open names
# relative to a folder's handle through the native calls (ntdll).
for file in cyrkey.dll cyrout.exe cyrin.exe cyrkey.exe; do
  allowed='kernel32|user32|msvcrt'
  [ $file = cyrkey.exe ] && allowed+='|gdi32|shell32'
  case $file in cyrout.exe | cyrin.exe) allowed+='|ntdll' ;; esac
  imports=$($objdump -p "$bin/$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u | tr '\n' ' ')
  if grep -qviE "^($allowed)\.dll\$" <<<"$(tr ' ' '\n' <<<"$imports" | sed '/^$/d')"; then
    fail "$file imports $imports"
  else
    pass
  fi
done

# ---- the zip ---------------------------------------------------------------------------
# What a Windows user downloads: the four files, the manual pages, the TeX support files,
# the README and the license, in a folder named like the zip. cyrkey.exe's ways out are run
# on the files unpacked from it.
echo "== the zip"
rm -rf "$build/package"
quietly cpack --config "$build/CPackConfig.cmake" -B "$build/package"
zip=$(ls "$build"/package/cyr-*-$bits.zip 2>/dev/null | head -1 || true)
unpacked=$bin
if [ -z "$zip" ]; then
  fail "cpack made no cyr-VERSION-$bits.zip: $(ls "$build/package")"
else
  folder=$(basename "$zip" .zip)
  version=${folder#cyr-}
  version=${version%-$bits}
  want=(LICENSE.txt README.txt cyrin.exe cyrkey.dll cyrkey.exe cyrout.exe)
  if command -v mandoc >/dev/null; then
    want+=(man/ man/cyrin.html man/cyrout.html)
  else
    skip_part "the manual pages in the zip, mandoc not installed (Debian: mandoc)"
  fi
  tex=()
  for file in "$root"/tex/*.sty "$root"/tex/*.cls "$root"/tex/*.tex "$root"/tex/*.ltx; do
    [ -e "$file" ] && tex+=("tex/$(basename "$file")")
  done
  [ ${#tex[@]} = 0 ] || want+=(tex/ "${tex[@]}")
  listing=$(cmake -E tar tf "$zip" | sed "s|^$folder/||" | LC_ALL=C sort | tr '\n' ' ')
  wanted=$(printf '%s\n' "${want[@]}" | LC_ALL=C sort | tr '\n' ' ')
  if [ "$listing" = "$wanted" ]; then
    pass
  else
    fail "$(basename "$zip") holds \"$listing\", wanted \"$wanted\" in $folder/"
  fi
  (cd "$work" && cmake -E tar xf "$zip")
  unpacked=$work/$folder
  # The README names the version and the bitness, with the line ends that Notepad shows.
  if [ "$(head -1 "$unpacked/README.txt" 2>/dev/null)" = "cyr $version для Windows ($bits)"$'\r' ]; then
    pass
  else
    fail "README.txt begins \"$(head -1 "$unpacked/README.txt" | od -c | head -2)\""
  fi
fi

# ---- the hook across processes ---------------------------------------------------------
echo "== cyrkey.dll: a companion and three typing processes"
hook=$work/hook
mkdir -p "$hook"
(
  cd "$hook"
  rc=0
  setsid -w wine "$bin/cyrkey-companion.exe" companion.log run1 </dev/null >companion.out 2>&1 ||
    rc=$?
  echo $rc >companion.rc
) &
companion=$!
for typing in first second after; do
  (cd "$hook" && setsid -w wine "$bin/cyrkey-typing.exe" $typing.log run1 $typing \
    </dev/null >$typing.out 2>&1) || fail "typing program $typing ended with $?"
done
wait $companion || true
[ "$(cat "$hook/companion.rc")" = 0 ] || fail "the companion ended with $(cat "$hook/companion.rc")"
for log in companion first second after; do
  if diff -u "$here/expected/$log.log" "$hook/$log.log" >"$hook/$log.diff" 2>&1; then
    pass
  else
    fail "what the $log program logged differs from expected/$log.log:"
    cat "$hook/$log.diff"
  fi
done

# ---- the programs on files -------------------------------------------------------------
# Each case is set up twice, in a directory for the Linux program and one for the Windows
# program. Afterwards both directories must hold the same files, links and directories,
# and the standard output and exit code must be the same.
echo "== cyrout.exe and cyrin.exe against the Linux programs"
winpath() { WINEDEBUG=-all winepath -w "$1" 2>/dev/null; }
win_cyrout=$(winpath "$bin/cyrout.exe")
win_cyrin=$(winpath "$bin/cyrin.exe")

snapshot() {
  (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r p; do
    if [ -L "$p" ]; then
      echo "$p -> $(readlink "$p")"
    elif [ -d "$p" ]; then
      echo "$p/"
    elif [ -p "$p" ]; then
      echo "$p FIFO"
    else
      echo "$p $(sha256sum <"$p" | cut -c1-16)"
    fi
  done)
}

# The lines of PROGRAM on standard error (Wine may add its own), without their line ends
# (CR LF on Windows) and with the reason that ends a failure's line, which is each
# system's own, cut off.
program_lines() {
  tr -d '\r' | grep -aE "^($1: |usage: |Runtime error )" |
    sed -E "s/^($1: cannot [a-z]+ ('[^']*'|standard [a-z]+)): .*/\1: .../" || true
}

# run_case NAME PROGRAM STDIN SETUP ARGS...: STDIN is a file of the case's directory or
# "-" for none; SETUP is run in each fresh directory; an argument that starts with "@"
# has the directory's absolute path in place of the "@", one that starts with "%" the
# same path as its own system writes it (on Windows a drive letter and backslashes). The
# Windows program is the one in case_bin, the build's by default.
run_case() {
  local name=$1 program=$2 stdin=$3 setup=$4
  shift 4
  local dir=$work/cases/$name side
  for side in linux windows; do
    mkdir -p "$dir/$side"
    (cd "$dir/$side" && eval "$setup")
    local args=() a
    for a in "$@"; do
      case $a in
        @*) args+=("$dir/$side${a#@}") ;;
        %*) if [ $side = linux ]; then args+=("$dir/$side${a#%}"); else
              args+=("$(winpath "$dir/$side")$(tr / '\\' <<<"${a#%}")"); fi ;;
        *) args+=("$a") ;;
      esac
    done
    local in=/dev/null
    [ "$stdin" = - ] || in=$stdin
    if [ $side = linux ]; then
      local exe=$native_cyrout
      [ "$program" = cyrin ] && exe=$native_cyrin
      (cd "$dir/$side" && setsid -w "$exe" "${args[@]}" <"$in" >"$dir/$side.out" 2>"$dir/$side.err")
    elif [ "$stdin" = - ]; then
      (cd "$dir/$side" && setsid -w wine "${case_bin:-$bin}/$program.exe" "${args[@]}" \
        </dev/null >"$dir/$side.out" 2>"$dir/$side.err")
    else
      # Standard input as a Windows shell opens it, so that the program can tell which
      # file it is. The command goes in a batch file: Wine would escape its quotes.
      local line="@$win_cyrout"
      [ "$program" = cyrin ] && line="@$win_cyrin"
      for a in "${args[@]}"; do line+=" \"$a\""; done
      printf '%s < %s\r\n' "$line" "$stdin" >"$dir/$side.bat"
      (cd "$dir/$side" && setsid -w wine cmd /c "$(winpath "$dir/$side.bat")" \
        </dev/null >"$dir/$side.out" 2>"$dir/$side.err")
    fi && echo 0 >"$dir/$side.rc" || echo $? >"$dir/$side.rc"
  done
  local why=()
  [ "$(cat "$dir/linux.rc")" = "$(cat "$dir/windows.rc")" ] ||
    why+=("exit code $(cat "$dir/windows.rc"), Linux $(cat "$dir/linux.rc")")
  cmp -s "$dir/linux.out" "$dir/windows.out" ||
    why+=("standard output $(od -An -c "$dir/windows.out" | tr -s ' ' | head -c 200), Linux $(od -An -c "$dir/linux.out" | tr -s ' ' | head -c 200)")
  # Standard error: the same lines, but for the system's own words after a failure's file.
  local err_linux err_windows
  err_linux=$(program_lines "$program" <"$dir/linux.err")
  err_windows=$(program_lines "$program" <"$dir/windows.err")
  [ "$err_linux" = "$err_windows" ] ||
    why+=("standard error \"$err_windows\", Linux \"$err_linux\"")
  if ! diff <(snapshot "$dir/linux") <(snapshot "$dir/windows") >"$dir/tree.diff"; then
    why+=("the files differ (< Linux, > Windows):"$'\n'"$(cut -c1-300 "$dir/tree.diff")")
  fi
  if [ ${#why[@]} = 0 ]; then
    pass
  else
    fail "$program $name: ${why[*]}"
  fi
}

# The inputs of tests/export/program_test.cpp and tests/import/program_test.cpp.
in=$work/inputs
mkdir -p "$in"
printf '%s' $'\\input tcilatex\r\n\\begin{document}\r\n\xCF\xF0\xE8\xE2\xE5\xF2, \\`a?`\x7F!`\\yen %\r\nx\r\n' \
  >"$in/doc.tex"
printf '%s' $'\x8F\xE0\xA8\xA2\xA5\xE2, \x97\xA0\xEE \x9E\xAB\xEF!\r\n' >"$in/letter.txt"
printf '%s' $'a\rb\nc\r\n\r\nd\x1Aafter\r\n' >"$in/line-ends.txt"
{ head -c 60 /dev/zero | tr '\0' '\240' && echo && head -c 60 /dev/zero | tr '\0' '\340' && echo; } \
  >"$in/unix.txt"
{ head -c 150 /dev/zero | tr '\0' '\236' && printf '\r\nz'; } >"$in/long-line.txt"
long=$(head -c 120 /dev/zero | tr '\0' n)

doc="cp '$in/doc.tex' doc.tex"
run_case converts cyrout - "$doc; echo old >output.tex" doc.tex '{article}'
run_case keeps-options cyrout - "$doc" doc.tex '?' y
run_case sample cyrout - "cp '$root/examples/sample.tex' ." sample.tex '[12pt,cyr866]{article}'
run_case sample-kept cyrout - "cp '$root/examples/sample.tex' ." sample.tex '?' y
run_case standard-input cyrout in "printf 'a\nb' >in"
run_case standard-input-kept cyrout in "printf 'a\nb' >in" '' '?'
run_case long-name cyrout - "printf 'x\r\n' >$long.tex" "$long.tex" '?'
run_case missing-input cyrout - "$doc" none.tex '{article}'
run_case missing-directory cyrout - "$doc" nodir/doc.tex '{article}'
run_case input-is-directory cyrout - "$doc" . '{article}'
run_case output-is-directory cyrout - "$doc; mkdir output.tex" doc.tex '{article}'
run_case disk-full cyrout - "$doc; ln -s /dev/full output.tex" doc.tex '{article}'
run_case input-is-output cyrout - "$doc; ln doc.tex output.tex" output.tex '{article}'
run_case input-links-to-output cyrout - "$doc; mv doc.tex output.tex; ln -s output.tex doc.tex" \
  doc.tex '{article}'
run_case output-is-standard-input cyrout output.tex "$doc; mv doc.tex output.tex"
run_case output-named cyrout - "$doc; echo old >output.tex" -o paper866.tex doc.tex '{article}'
run_case output-to-standard-output cyrout - "$doc" -q -o - doc.tex '{article}'
run_case output-is-input cyrout - "$doc" -o doc.tex doc.tex '?'
run_case standard-output-stops cyrout - "$doc" -o - none.tex '?'
run_case no-style cyrout - "$doc" doc.tex
run_case bare-y cyrout - "$doc; echo old >output.tex" doc.tex y
run_case bare-word cyrout - "$doc" doc.tex article y
run_case option-without-value cyrout - "$doc" -o
run_case file-named-like-an-option cyrout - "$doc; mv doc.tex ./-q" -- -q '?'
run_case options-after-the-file cyrout - "$doc" doc.tex '?' y -q -o p.tex
run_case unknown-option cyrout - "$doc" doc.tex --utf-8
run_case file-last cyrout - "$doc" '?' y doc.tex

letter="cp '$in/letter.txt'"
run_case letters cyrin - "$letter abc.txt" abc.txt
run_case empty cyrin - ": >empty.txt" empty.txt
run_case line-ends cyrin - "cp '$in/line-ends.txt' e.txt" e.txt
run_case lone-lf cyrin - "cp '$in/unix.txt' ." unix.txt
run_case long-line cyrin - "cp '$in/long-line.txt' l.txt" l.txt
run_case replaces-output cyrin - "printf 'a\r\n' >abc.txt; head -c 500 /dev/zero >abcsw.txt" abc.txt
run_case two-files cyrin - "$letter abc.txt; $letter x.txt" abc.txt -q x.txt
run_case two-files-one-copy cyrin - "$letter abcdefgh.txt; $letter abcdefij.txt" abcdefgh.txt abcdefij.txt
run_case cyrouts-parameters cyrin - "$letter abc.txt" abc.txt '?' y
run_case cyrouts-option cyrin - "$letter abc.txt" --utf8 abc.txt
run_case upper-case cyrin - "printf 'A\r\n' >PAPER.TEX" PAPER.TEX
run_case six-characters cyrin - "printf x >abcdefgh.tex" abcdefgh.tex
run_case directory-part cyrin - "mkdir docs; printf x >docs/letter.txt" docs/letter.txt
run_case absolute-path cyrin - "mkdir -p home/user/docs; printf x >home/user/docs/letter.txt" \
  @/home/user/docs/letter.txt
run_case dot-in-directory cyrin - "mkdir v1.2; printf x >v1.2/readme" v1.2/readme
run_case no-dot-short cyrin - "printf x >ab" ab
run_case no-dot-long cyrin - "printf x >abcdefgh" abcdefgh
run_case long-name cyrin - "printf x >ab.$long" "ab.$long"
run_case long-directory cyrin - "mkdir $long; printf x >$long/a.txt" "$long/a.txt"
run_case sample-letter cyrin - "cp '$root/examples/letter.txt' ." letter.txt
run_case standard-input cyrin in "$letter in"
run_case missing-input cyrin - : nothere.txt
run_case missing-directory cyrin - : nodir/a.txt
run_case input-is-directory cyrin - "mkdir abc.txt" abc.txt
run_case output-not-creatable cyrin - "printf a >abc.txt; mkdir abcsw.txt" abc.txt
run_case output-name-is-input cyrin - "$letter abcdefsw.txt" abcdefsw.txt
run_case output-links-to-input cyrin - "$letter a.txt; ln -s a.txt asw.txt" a.txt
run_case output-is-hard-link cyrin - "$letter a.txt; ln a.txt asw.txt" a.txt
run_case standard-input-is-output cyrin sw "$letter sw"
run_case disk-full cyrin - "$letter abc.txt; ln -s /dev/full abcsw.txt" abc.txt
run_case output-named cyrin - "$letter abc.txt" -o letter1251.txt abc.txt
run_case output-to-standard-output cyrin - "$letter abc.txt" -o - abc.txt
run_case output-is-input cyrin - "$letter abc.txt" -o abc.txt abc.txt
run_case standard-output-stops cyrin - : -o - nothere.txt
run_case option-twice cyrin - "$letter abc.txt" -o a -o b abc.txt

# Names outside ASCII, where Windows users keep their files: folders of accented and of
# Cyrillic names, named absolutely and relatively, inputs and outputs named in Cyrillic
# (outside the ANSI code page of this prefix, 1252), a letter beyond UTF-16's single
# units, which counts as one of cyrin's six; a failure's lines hold the name's UTF-8, as
# on Linux, when standard error is a file.
jose='Users/José/Documents' papers='Мои документы/Статьи'
run_case accented-folder cyrout - "mkdir -p '$jose'; cp '$in/doc.tex' '$jose/paper.tex'" \
  -o "@/$jose/paper866.tex" "@/$jose/paper.tex" '?' y
run_case cyrillic-folder cyrout - "mkdir -p '$papers'; cp '$in/doc.tex' '$papers/paper.tex'" \
  "$papers/paper.tex" '{article}'
run_case cyrillic-names cyrout - "cp '$in/doc.tex' Глава_1.tex" -o Глава_1-866.tex Глава_1.tex '?' y
run_case missing-cyrillic cyrout - "$doc" Нет_такого.tex '?'
run_case missing-cyrillic-folder cyrout - "$doc" 'Мои документы/paper.tex' '?'
run_case cyrillic-names cyrin - "$letter Письмо_другу.txt" Письмо_другу.txt
run_case beyond-single-units cyrin - "$letter 📄notes.txt" 📄notes.txt
run_case missing-cyrillic cyrin - : Нет_такого.txt

# ---- the book -------------------------------------------------------------------------
# cyrout.exe from the zip, with the support files of its tex/, writes the book that the
# Linux program writes, byte for byte: the real-like book of tests/export/data/thesis (a
# UTF-8 master, chapters named in accented and Cyrillic letters, a folder of figures, a
# database) in a folder of accented letters named as Windows names it, and in a folder of
# Cyrillic ones, outside the ANSI code page, named relatively, in both output encodings; a
# master in SW's 8-bit codes naming its chapter and figure in CP1251 bytes, whose files
# have their names on disk in the letters those bytes stand for; and the attacks on DIR
# that Windows meets as Linux does.
case_bin=$unpacked
thesis="cp -r '$root/tests/export/data/thesis'"
run_case book-accented-folder cyrout - "mkdir -p '$jose'; $thesis '$jose/thesis'" \
  -q --book "%/$jose/book" "%/$jose/thesis/master.tex" '?' y
run_case book-cyrillic-folder cyrout - "mkdir -p '$papers'; $thesis '$papers/thesis'" \
  -q --book "$papers/книга" "$papers/thesis/master.tex" '?' y
run_case book-cyrillic-folder-utf8 cyrout - "mkdir -p '$papers'; $thesis '$papers/thesis'" \
  -q --utf8 --book "$papers/книга" "$papers/thesis/master.tex" '?' y
eight_bit="mkdir -p src/рисунки; printf '\\\\include{\\xc3\\xeb\\xe0\\xe2\\xe0_1}\\r\\n\\\\includegraphics{\\xf0\\xe8\\xf1\\xf3\\xed\\xea\\xe8/\\xf1\\xf5\\xe5\\xec\\xe0}\\r\\n' >src/master.tex
  printf '\\xcf\\xf0\\xe8\\xe2\\xe5\\xf2\\r\\n' >src/Глава_1.tex; printf png >src/рисунки/схема.png"
run_case book-8bit-master cyrout - "$eight_bit" -q --book книга src/master.tex '?' y
# DIR under attack: what stands in it is never written through, and nothing outside it is
# written (the tree beside it is compared with Linux's too).
attack="printf 'secret\\r\\n' >secret.tex; mkdir -p src/fig book elsewhere
  printf '\\\\input{a}\\\\includegraphics{fig/g.png}\\r\\n' >src/master.tex
  printf 'a\\r\\n' >src/a.tex; printf png >src/fig/g.png"
listed="printf '# files written here by cyrout --book\\nmaster.tex\\n' >book/.cyrout-book"
run_case book-manifest-is-a-link cyrout - "$attack; ln -s ../secret.tex book/.cyrout-book" \
  -q --book book src/master.tex '?' y
run_case book-manifest-is-a-fifo cyrout - "$attack; mkfifo book/.cyrout-book" \
  -q --book book src/master.tex '?' y
run_case book-manifest-of-someone-else cyrout - "$attack; printf 'master.tex\\n' >book/.cyrout-book
  printf mine >book/master.tex" -q --book book src/master.tex '?' y
run_case book-file-it-did-not-write cyrout - "$attack; printf mine >book/a.tex" \
  -q --book book src/master.tex '?' y
run_case book-listed-hard-link-out cyrout - "$attack; $listed; ln secret.tex book/master.tex" \
  -q --book book src/master.tex '?' y
run_case book-listed-link-out cyrout - "$attack; $listed; ln -s ../secret.tex book/master.tex" \
  -q --book book src/master.tex '?' y
run_case book-folder-is-a-link-out cyrout - "$attack; ln -s ../elsewhere book/fig" \
  -q --book book src/master.tex '?' y
# Names that clash in DIR without regard to case, on both systems: A-B.tex keeps its name,
# a_b.tex becomes a-b-2.tex.
run_case book-names-that-fold-alike cyrout - "mkdir src; printf '\\\\input{A-B}\\\\input{a_b}\\r\\n' >src/master.tex
  printf 'ab\\r\\n' >src/A-B.tex; printf 'a_b\\r\\n' >src/a_b.tex" -q --book book src/master.tex '?' y
run_case book-name-outside-the-code-page cyrout - "mkdir src; printf 'x\\r\\n' >src/master.tex" \
  -q --book '📄книга' src/master.tex '?' y
case_bin=

# Where names have no case, and where Wine shows a link as the file it leads to: what
# Windows gives, cyrout.exe from the zip alone. win_book_case NAME CODE SETUP CHECK ARGS...:
# SETUP in a fresh directory beside secret.tex, then ARGS must end with CODE, leave
# secret.tex as it was and no new file behind (.cyrout~), and CHECK must hold there, with
# the program's standard error in the file $err.
win_book_case() {
  local name=$1 want_rc=$2 setup=$3 check=$4 rc=0
  shift 4
  local dir=$work/winbook/$name
  local out=$dir.out err=$dir.err
  mkdir -p "$dir"
  (cd "$dir" && printf 'secret\r\n' >secret.tex && eval "$setup")
  (cd "$dir" && setsid -w wine "$unpacked/cyrout.exe" -q "$@" </dev/null >"$out" 2>"$err") || rc=$?
  local left
  left=$(find "$dir" -name '.cyrout~*' ! -type l)
  if [ "$rc" != "$want_rc" ]; then
    fail "cyrout.exe $name: exit code $rc, wanted $want_rc: $(tr -d '\r' <"$out") $(tr -d '\r' <"$err")"
  elif [ "$(cat "$dir/secret.tex")" != $'secret\r' ]; then
    fail "cyrout.exe $name: secret.tex was written: $(od -c "$dir/secret.tex" | head -2)"
  elif [ -n "$left" ]; then
    fail "cyrout.exe $name: a new file was left: $left"
  elif ! (cd "$dir" && eval "$check"); then
    fail "cyrout.exe $name: does not hold: $check"
  else
    pass
  fi
}
# One file named in two spellings is one file, converted once under its first name.
win_book_case one-file-two-spellings 0 "mkdir src; printf 'one\\r\\n' >src/Chap.tex
  printf '\\\\include{Chap}\\\\include{chap}\\r\\n' >src/master.tex" \
  '[ "$(ls book | grep -ic "^chap")" = 1 ] && [ -f book/Chap.tex ] &&
   [ "$(cat book/master.tex)" = $'"'"'\r\n\\include{Chap}\\include{Chap}\r'"'"' ]' \
  --book book src/master.tex '?' y
# A rerun after a reference changed its case writes over the file of the first run: the
# manifest names it under the other spelling.
win_book_case rerun-in-another-case 0 "mkdir src; printf 'one\\r\\n' >src/Chap.tex
  printf '\\\\include{Chap}\\r\\n' >src/master.tex
  setsid -w wine '$unpacked/cyrout.exe' -q --book book src/master.tex '?' y </dev/null
  printf '\\\\include{CHAP}\\r\\n' >src/master.tex" \
  'grep -q "include{CHAP}" book/master.tex && [ "$(ls book | grep -ic "^chap")" = 1 ]' \
  --book book src/master.tex '?' y
# DIR named in capitals for the folder out, inside the sources: out/prev is in DIR, and is
# refused, not copied into it.
win_book_case dir-in-another-case 20 "mkdir -p out; printf 'prev\\r\\n' >out/prev.tex
  printf '\\\\input{out/prev}\\r\\n' >master.tex" \
  '[ "$(cat out/prev.tex)" = $'"'"'prev\r'"'"' ] && [ ! -e out/out ] && [ ! -e out/prev-2.tex ] &&
   grep -q "input{out/prev}" out/master.tex' \
  --book '.\OUT' master.tex '?' y
# DIR named in capitals for the sources' own folder.
win_book_case dir-is-the-sources-in-another-case 5 "mkdir src; printf 'x\\r\\n' >src/master.tex" \
  '[ "$(ls -A src)" = master.tex ] && grep -q "the master.s own folder" "$err"' \
  --book SRC src/master.tex '?' y
# A master in a drive's root folder reads its chapters there, as in any other.
drive_c=$WINEPREFIX/drive_c
win_book_case master-in-a-drive-root 0 "printf '\\input{root-chapter}\r\n' >'$drive_c/root-master.tex'
  printf 'c\r\n' >'$drive_c/root-chapter.tex'" \
  "[ -f '$drive_c/root-book/root-chapter.tex' ] && grep -q 'input{root-chapter}' '$drive_c/root-book/root-master.tex'" \
  --book 'C:\root-book' 'C:\root-master.tex' '?' y
# A manifest that is a dangling link: Wine does not show it, and the manifest takes its
# name; nothing is made where it led.
win_book_case manifest-is-a-dangling-link 0 "$attack; ln -s ../made.txt book/.cyrout-book" \
  '[ ! -e made.txt ] && [ -f book/.cyrout-book ] && [ ! -L book/.cyrout-book ]' \
  --book book src/master.tex '?' y
# A link where a new file is made, which a killed run could not have left: Wine shows it
# as the file it leads to, so it is refused, not removed through.
win_book_case new-file-name-is-a-link 5 "$attack; ln -s ../secret.tex 'book/.cyrout~1'" \
  '[ -L "book/.cyrout~1" ] && grep -q "never followed" "$err"' \
  --book book src/master.tex '?' y

# A run killed while it writes: its new file was marked for deletion when it was made,
# and goes with the process; the file under its name stays as it was.
killed=$work/winbook/killed
mkdir -p "$killed/book"
(set +o pipefail; yes 'Строка, которую пишет книга' | head -n 3000000 >"$killed/big.tex")
printf '# files written here by cyrout --book\nbig.tex\n' >"$killed/book/.cyrout-book"
printf 'old\r\n' >"$killed/book/big.tex"
(cd "$killed" && exec wine "$unpacked/cyrout.exe" -q --book book big.tex '?' y </dev/null >/dev/null 2>&1) &
victim=$!
for ((i = 0; i < 400; i++)); do [ -e "$killed/book/.cyrout~1" ] && break; sleep 0.05; done
seen=no
[ -e "$killed/book/.cyrout~1" ] && seen=yes
kill -9 $victim 2>/dev/null || true
wait $victim 2>/dev/null || true
for ((i = 0; i < 200; i++)); do [ -e "$killed/book/.cyrout~1" ] || break; sleep 0.05; done
if [ $seen = no ]; then
  fail "cyrout.exe killed: no new file was seen while it wrote"
elif [ -e "$killed/book/.cyrout~1" ] || [ "$(cat "$killed/book/big.tex")" != $'old\r' ]; then
  fail "cyrout.exe killed: left $(ls -A "$killed/book" | tr '\n' ' '), big.tex $(head -c 20 "$killed/book/big.tex" | od -c | head -1)"
else
  pass
fi

# Where Linux has nothing alike, drive letters, cyrout.exe alone: the exit code and the
# report, which must be numbers the manual pages list.
# drive_case NAME CODE REPORT ARGS...
drive_case() {
  local name=$1 want_rc=$2 want=$3 rc=0 report
  shift 3
  local dir=$work/drives/$name
  mkdir -p "$dir"
  cp "$in/doc.tex" "$dir/doc.tex"
  (cd "$dir" && setsid -w wine "$bin/cyrout.exe" -q "$@" </dev/null >out 2>err) || rc=$?
  report=$(tr -d '\r' <"$dir/out" | grep -a '^Runtime error' || true)
  if [ "$rc" = "$want_rc" ] && [ "$report" = "$want" ]; then
    pass
  else
    fail "cyrout.exe $name: exit code $rc, \"$report\", wanted $want_rc, \"$want\""
  fi
}
drive_case missing-drive 3 "Runtime error 003 at 0000:0010." 'Q:\paper.tex' '?'
drive_case missing-drive-relative 3 "Runtime error 003 at 0000:0010." 'Q:paper.tex' '?'
drive_case output-on-missing-drive 3 "Runtime error 003 at 0000:0020." -o 'Q:\out.tex' doc.tex '?'
drive_case output-is-a-drive 5 "Runtime error 005 at 0000:0020." -o 'Z:' doc.tex '?'
# DIR the current folder of drive Z:, which is the master's; DIR on a missing drive.
drive_case book-on-a-drive 5 "Runtime error 005 at 0000:0020." --book 'Z:' doc.tex '?'
drive_case book-on-a-missing-drive 3 "Runtime error 003 at 0000:0020." --book 'Q:\book' doc.tex '?'

# --to, which starts pandoc, is not available here: its own exit status, its reason on
# standard error in a line of the system's form, and nothing written.
to_dir=$work/to
mkdir -p "$to_dir"
cp "$in/doc.tex" "$to_dir/doc.tex"
rc=0
(cd "$to_dir" && setsid -w wine "$bin/cyrout.exe" -q --to html doc.tex '?' </dev/null \
  >out 2>err) || rc=$?
want_err=$'cyrout: --to is not available on this system: convert with --utf8 and run pandoc on the result\r'
if [ $rc = 69 ] && [ "$(cat "$to_dir/err")" = "$want_err" ] && [ ! -e "$to_dir/doc.html" ]; then
  pass
else
  fail "cyrout.exe --to: exit code $rc, standard error $(od -An -c "$to_dir/err" | tr -s ' ' | head -c 300)"
fi

# And the Linux tests' own golden file, so that the two programs are not merely alike.
if cmp -s "$work/cases/sample-letter/windows/lettersw.txt" "$root/tests/import/golden/lettersw.txt"; then
  pass
else
  fail "cyrin.exe on examples/letter.txt does not give tests/import/golden/lettersw.txt"
fi

# ---- the console ------------------------------------------------------------------------
# The same runs on a tmux terminal of 80 x 25, once with the Linux program and once with
# cyrout.exe on Wine's console: the rows, the colours of every column, where the shell goes
# on, the exit codes and output.tex must be the same. Then Ctrl-Break while each waits
# for the keyboard. Wine's console draws in place, as DOS did: the Linux program does so
# too where the terminal has no alternate screen, as it tells by TERM=linux.
if ! command -v tmux >/dev/null; then
  skip_part "the console part, tmux not installed (Debian: tmux)"
else
  echo "== the console, on a tmux terminal"
  tty_dir=$work/tty
  mkdir -p "$tty_dir"
  sock=$tty_dir/tmux.sock
  tmux -S "$sock" -u -f /dev/null new-session -d -x 80 -y 25 -s cyr \
    "env -i PATH=/usr/bin:/bin HOME='$tty_dir' HISTFILE=/dev/null TERM=screen LANG=C.UTF-8 LC_ALL=C.UTF-8 \
     WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' \
     PS1='$ ' bash --norc --noprofile -i"
  pane() { tmux -S "$sock" capture-pane -p "$@" -t cyr; }
  type_line() { tmux -S "$sock" send-keys -t cyr -l "$1" && tmux -S "$sock" send-keys -t cyr Enter; }
  wait_for() {  # until a row matches, for 30 s at most
    local i
    for ((i = 0; i < 600; i++)); do
      pane | grep -qE "$1" && return 0
      sleep 0.05
    done
    return 1
  }
  wait_gone() {
    local i
    for ((i = 0; i < 600; i++)); do
      pane | grep -qE "$1" || return 0
      sleep 0.05
    done
    return 1
  }
  # Each row's text, then each row's colours: one word per column, the number of its SGR
  # foreground code, the terminal's own (39) for 37, light grey, which is its default. A
  # failure's line keeps its file but not the system's own words after it, which differ,
  # nor their colours.
  . "$here/../screen_colours.sh"
  screen() {
    local rows colours i failure="^(cyr(out|in): cannot [a-z]+ ('[^']*'|standard [a-z]+)): "
    mapfile -t rows < <(pane)
    mapfile -t colours < <(pane -e | sgr_colours 37)
    for i in "${!rows[@]}"; do
      [[ ${rows[i]} =~ $failure ]] || continue
      rows[i]="${BASH_REMATCH[1]}: ..."
      colours[i]=$(cut -d' ' -f1-${#BASH_REMATCH[1]} <<<"${colours[i]}")
    done
    printf '%s\n' "${rows[@]}" "${colours[@]}"
  }
  (set +o pipefail; yes $'\xd1\xf2\xf0\xee\xea\xe0\r' | head -n 40000 >"$tty_dir/long.tex")
  cp "$in/doc.tex" "$tty_dir/doc.tex"
  cp "$in/doc.tex" "$tty_dir/Глава_1.tex"
  cp -r "$root/tests/export/data/thesis" "$tty_dir/thesis"
  type_line "cd '$tty_dir'"
  # console_case NAME KEYS ARGS...: runs both sides with ARGS, typing KEYS (a command)
  # (under console_env, a command such as env that the program's command follows)
  # once the screen is up; without KEYS the two screens must be the same, with KEYS (a
  # break) what the break shows. output.tex must be the same either way. An argument
  # @TTY@ names the terminal (/dev/tty, and CONIN$, the console's input, on Windows): with
  # the terminal as standard input the programs would only show their usage.
  console_case() {
    local name=$1 keys=$2 side cmd args
    shift 2
    for side in linux windows; do
      cmd="TERM=linux ${console_env:-} '$native_cyrout'" args=${*//@TTY@//dev/tty}
      [ $side = windows ] && cmd="${console_env:-} wine '$bin/cyrout.exe'" args=${*//@TTY@/CONIN\$}
      type_line "clear; rm -f output.tex"
      wait_gone 'Строка номер|^rc=' || fail "console $name on $side: the screen is not cleared"
      type_line "clear; $cmd $args; echo \"r\"\"c=\$?.\""
      if [ -n "$keys" ]; then
        # Wine's console takes the terminal over a moment after the program has started.
        wait_for 'Строка номер' || fail "console $name on $side: no screen"
        sleep 2
        eval "$keys"
      fi
      if ! wait_for '^rc=[0-9]+\.'; then
        fail "console $name on $side: no end, the pane: $(pane)"
        tmux -S "$sock" send-keys -t cyr C-c
        continue
      fi
      if [ -n "$keys" ]; then
        # The console echoes typed lines in its own way: only the end is compared.
        echo "$(pane | grep -o '^rc=[0-9]*\.') ^C shown $(pane | grep -o '\^C' | wc -l) times" \
          >"$tty_dir/$name.$side"
        pane >"$tty_dir/$name.$side.pane"
      else
        screen >"$tty_dir/$name.$side"
      fi
      cp output.tex "$tty_dir/$name.$side.tex" 2>/dev/null || : >"$tty_dir/$name.$side.tex"
    done
    if ! diff "$tty_dir/$name.linux" "$tty_dir/$name.windows" >"$tty_dir/$name.diff"; then
      fail "console $name: the screens differ (< Linux, > Windows):"
      cat "$tty_dir/$name.diff"
    elif ! cmp -s "$tty_dir/$name.linux.tex" "$tty_dir/$name.windows.tex"; then
      fail "console $name: output.tex differs: $(od -c "$tty_dir/$name.windows.tex" | head -4)"
      cat "$tty_dir/$name.windows.pane" 2>/dev/null || true
    else
      pass
    fi
  }
  russian_locale=
  if locale -a 2>/dev/null | grep -qix 'ru_RU.utf-\?8'; then
    russian_locale=1
  else
    skip_part "a failure's line at a console in the Russian locale, ru_RU.UTF-8 not installed" \
      "(Debian: apt-get install locales; localedef -i ru_RU -f UTF-8 ru_RU.UTF-8)"
  fi
  (
    cd "$tty_dir"
    console_case document '' doc.tex "'{article}'"
    console_case many-lines '' long.tex "'?'" y
    # The names as typed on the screen, and a failure's line and a usage's in the console's
    # own letters: in the Russian locale too, where the console's code page (866) is not
    # the ANSI one.
    console_case cyrillic-name '' Глава_1.tex "'?'"
    console_case missing-cyrillic '' Нет_такого.tex "'?'"
    console_case usage-cyrillic '' Глава_1.tex Статья
    # A book's screen: each file's name as text, accented and Cyrillic letters alike.
    console_case book '' --book book thesis/master.tex "'?'" y
    if [ -n "$russian_locale" ]; then
      console_env="env LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8" \
        console_case missing-cyrillic-russian '' Нет_такого.tex "'?'"
      console_env="env LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8" \
        console_case usage-cyrillic-russian '' Глава_1.tex Статья
    fi
    # Each typed line is written when the next has been read; only whole 128-byte blocks
    # reach the disk at the break. The break waits for the console to echo the last line:
    # under load Wine's console takes its time.
    console_case ctrl-break "type_line '\\begin{document}'; for i in 1 2 3 4 5 6; do
        type_line \"line \$i of the text typed at the console\"; sleep 0.1; done
        wait_for 'line 6 of the text' || true; sleep 1; tmux -S '$sock' send-keys -t cyr C-c" @TTY@
    echo "$passed $failed" >"$tty_dir/counts"
  )
  read -r passed failed <"$tty_dir/counts"
  tmux -S "$sock" kill-server 2>/dev/null || true
fi

# ---- typing into an ANSI window in the Russian locale ----------------------------------
# SW's users type into an ANSI window with the ANSI code page 1251, where Wine hands the
# hook the record in UTF-16 form. Keyboard input needs a display: an Xvfb server with the
# Russian layout first and the US one second, from which Wine takes its keyboard layout.
if ! command -v Xvfb >/dev/null || ! command -v setxkbmap >/dev/null; then
  skip_part "typing through the keyboard and cyrkey.exe's ways out, Xvfb not installed" \
    "(Debian: xvfb x11-xkb-utils)"
else
  echo "== typing into an ANSI window in the Russian locale, on Xvfb"
  # The server that ran without a display gives way to one that has it.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  # -noreset: the layout would go with the last client.
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 800x600x24 3>"$work/display" \
    </dev/null >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for ((i = 0; i < 100; i++)); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=:$(cat "$work/display")
  setxkbmap -layout ru,us
  # Wine takes the ANSI code page from the locale's name alone, but the letters of the X
  # keyboard reach it only in a locale that is installed. Only the Windows programs are
  # given it.
  russian=(env LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8)
  keyboard=$work/keyboard
  mkdir -p "$keyboard"
  if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf-\?8'; then
    skip_part "typing through the keyboard, the locale ru_RU.UTF-8 not installed" \
      "(Debian: apt-get install locales; localedef -i ru_RU -f UTF-8 ru_RU.UTF-8)"
  else
    (
      cd "$keyboard"
      "${russian[@]}" setsid -w wine "$bin/cyrkey-companion.exe" companion.log kb </dev/null >companion.out 2>&1 &
      companion=$!
      "${russian[@]}" setsid -w wine "$bin/cyrkey-keyboard.exe" keyboard.log kb </dev/null >keyboard.out 2>&1 ||
        echo "FAILED: the keyboard program ended with $?" >>keyboard.log
      wait $companion || echo "FAILED: the companion ended with $?" >>companion.log
    )
    for log in keyboard companion; do
      want=$here/expected/keyboard.log
      [ $log = companion ] && want=$here/expected/keyboard-companion.log
      if diff -u "$want" "$keyboard/$log.log" >"$keyboard/$log.diff" 2>&1; then
        pass
      else
        fail "typing in the Russian locale: what the $log program logged differs from $(basename "$want"):"
        cat "$keyboard/$log.diff"
      fi
    done
  fi

  # ---- cyrkey.exe, the companion program -----------------------------------------------
  echo "== cyrkey.exe from the zip: its ways out, and its menu on the screen"
  exits=$work/exits
  mkdir -p "$exits"
  # Wine's own processes still hold the build's cyrkey.dll, which the hook brought in; under
  # Wine a second copy of the library, from the zip, does not then share its state rightly.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  bin_w=$(winpath "$unpacked")
  (cd "$exits" && "${russian[@]}" setsid -w wine "$bin/cyrkey-exits.exe" exits.log "$bin_w" </dev/null \
    >exits.out 2>&1) || echo "FAILED: the program ended with $?" >>"$exits/exits.log"
  if diff -u "$here/expected/exits.log" "$exits/exits.log" >"$exits/exits.diff" 2>&1; then
    pass
  else
    fail "cyrkey.exe's ways out differ from expected/exits.log:"
    cat "$exits/exits.diff"
  fi
  # The icon's menu, open, in the build tree: companion-menu.png, or the X window dump
  # where ImageMagick is missing.
  (cd "$exits" && "${russian[@]}" setsid -w wine "$bin/cyrkey-exits.exe" menu.log "$bin_w" menu 2 </dev/null \
    >menu.out 2>&1) &
  menu=$!
  for ((i = 0; i < 300; i++)); do grep -q 'menu open' "$exits/menu.log" 2>/dev/null && break; sleep 0.05; done
  xwd -root -silent >"$build/companion-menu.xwd" 2>/dev/null || true
  wait $menu || true
  if [ -x /usr/bin/convert ] && /usr/bin/convert "xwd:$build/companion-menu.xwd" \
    "png:$build/companion-menu.png" 2>/dev/null; then
    rm -f "$build/companion-menu.xwd"
    echo "   the menu: $build/companion-menu.png"
  elif [ -s "$build/companion-menu.xwd" ]; then
    echo "   the menu: $build/companion-menu.xwd"
  fi
fi

echo "windows: $passed passed, $failed failed"
[ $failed = 0 ] || exit 1
end_skips
