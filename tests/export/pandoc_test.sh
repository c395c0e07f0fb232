#!/usr/bin/env bash
# cyrout --to with Debian's pandoc: every paper of examples/ and of data/papers/ (shaped
# like SW 2.x and 5.x saves) and the test books, read into HTML and DOCX. The HTML must hold
# the paper's Russian words and its formulas as MathML, the DOCX (word/document.xml, and
# word/footnotes.xml) its words and formulas; no word of a comment may show. Then what pandoc stumbled on before:
# a control word's argument on the next line, each SW macro of swmacros-pandoc.ltx, and an
# error in a paper, which must name the paper's own line.
#
#   pandoc_test.sh CYROUT TEXDIR EXAMPLES DATA
#
# Exits 77 (skipped) where pandoc or python3 is missing.
set -euo pipefail

. "$(dirname "$0")/../scratch.sh"
cyrout=$(absolute "$1") texdir=$(absolute "$2") examples=$(absolute "$3") data=$(absolute "$4")
. "$(dirname "$0")/../skip.sh"
need_commands pandoc:pandoc python3:python3

case_name=""
failing_case() { echo "$case_name"; }
scratch cyrout-pandoc

# check.py KIND FILE WORDS [FALLBACKS [no-math]]: the Russian words of WORDS (a word list
# of make_sample.py) all in FILE, an HTML page or a DOCX, and none of its comments' words;
# in the HTML no more than FALLBACKS formulas that pandoc left as TeX (default 0) and some
# MathML, in the DOCX Word's equations, unless the paper has no formula. Prints what is
# wrong.
cat >check.py <<'EOF'
import html, re, sys, zipfile
kind, path, words_path = sys.argv[1:4]
fallbacks = int(sys.argv[4]) if len(sys.argv) > 4 else 0
math = sys.argv[5:] != ["no-math"]
russian = re.compile(r"[ЁёА-Яа-я]+")
expected, hidden = set(), set()
for line in open(words_path, encoding="utf-8"):
    if line.startswith("#"):
        continue
    (hidden if line.startswith("!") else expected).update(russian.findall(line))
if kind == "html":
    page = open(path, encoding="utf-8").read()
    formulas, fallen = page.count("<math"), page.count('class="math')
    page = re.sub(r"<annotation.*?</annotation>", " ", page, flags=re.S)
    text = html.unescape(re.sub(r"<[^>]+>", " ", page))
else:
    # The text, and its footnotes, which Word keeps apart.
    docx = zipfile.ZipFile(path)
    xml = "".join(docx.read(part).decode("utf-8") for part in
                  ("word/document.xml", "word/footnotes.xml") if part in docx.namelist())
    formulas, fallen = xml.count("<m:oMath>") + xml.count("<m:oMath "), 0
    text = " ".join(html.unescape(t) for t in re.findall(r"<[wm]:t(?: [^>]*)?>([^<]*)<", xml))
found = set(russian.findall(text))
# A word of one letter may be a list's label (\item[б)]), which pandoc's lists replace by
# their numbers.
expected = {w for w in expected if len(w) > 1}
problems = []
if expected - found:
    problems.append("words missing: " + " ".join(sorted(expected - found)[:8]))
if hidden & found:
    problems.append("words of comments shown: " + " ".join(sorted(hidden & found)[:8]))
if fallen > fallbacks:
    problems.append(f"{fallen} formulas left as TeX, {fallbacks} expected")
if math and formulas == 0:
    problems.append("no formula as " + ("MathML" if kind == "html" else "Word's equations"))
print("; ".join(problems))
EOF
check() {
  local problems
  problems=$(python3 check.py "$@")
  [ -z "$problems" ] || fail "$problems"
}

# --- Every paper, in both formats, with its preamble and options kept and without the
# --- options. quotes has one formula with LaTeX 2.09's {\bf r}, which pandoc's formula
# --- reader lacks: it stays TeX.
papers=0
for paper in "$examples"/*.tex "$data"/papers/*.tex; do
  name=$(basename "$paper" .tex)
  words="$data/$name-words.txt"
  [ -f "$words" ] || words="$data/papers/$name-words.txt"
  fallbacks=0
  [ "$name" = quotes ] && fallbacks=1
  for format in html docx; do
    for mode in "?" "? y"; do
      case_name="$name, --to $format $mode"
      rm -f "$name.$format"
      # shellcheck disable=SC2086 # the mode is two parameters
      "$cyrout" -q --to $format "$paper" $mode </dev/null 2>messages.txt ||
        fail "cyrout exited with $?: $(cat messages.txt)"
      ! grep -q 'Could not convert TeX math' messages.txt || [ $fallbacks != 0 ] ||
        fail "$(grep -A2 'Could not convert TeX math' messages.txt)"
      check "$format" "$name.$format" "$words" "$fallbacks"
    done
  done
  papers=$((papers + 1))
done

# --- The books: one document of the master and its chapters, in their order, beside the
# --- master in the book's folder. data/book names a file outside its folder, which it
# --- leaves out (exit status 20) as without --to; data/thesis is a UTF-8 master whose
# --- chapters have Cyrillic and accented names, which the book names anew in DIR.
for book_case in "book 20" "thesis 0"; do
  read -r sources want <<<"$book_case"
  for format in html docx; do
    case_name="$sources, --to $format"
    rm -rf book
    status=0
    "$cyrout" -q --to $format --book book "$data/$sources/master.tex" "?" y </dev/null \
      2>messages.txt || status=$?
    [ $status = "$want" ] || fail "cyrout exited with $status, not $want: $(cat messages.txt)"
    check "$format" "book/master.$format" "$data/$sources-words.txt" 0 no-math
    grep -q "^master.$format"$'\r'"\?$" book/.cyrout-book || fail "master.$format is not in the book's list"
    [ $format = html ] && [ "$sources" = book ] || continue
    python3 - book/master.html <<'EOF' || fail "the chapters are not in the master's order"
import sys
page = open(sys.argv[1], encoding="utf-8").read()
marks = ["Введение в книгу", "Первая глава", "Приложение", "Вторая глава", "Конец книги"]
at = [page.find(m) for m in marks]
sys.exit(0 if -1 not in at and at == sorted(at) else 1)
EOF
  done
done

# --- A control word and its argument that SW put on two lines: \ref, \cite, \begin,
# --- \section, \includegraphics (and \footnote and \label in the papers above).
case_name="split arguments"
"$cyrout" -q --to html -o split.html "$data/papers/sw2-string.tex" "?" y </dev/null
"$cyrout" -q --to html -o notes.html "$data/papers/sw5-notes.tex" "?" y </dev/null 2>/dev/null
for want in 'href="#eq:wave"' '[Tikh' '<strong>Theorem 1</strong>' 'id="th:full"'; do
  grep -qF "$want" split.html || fail "sw2-string.html lacks $want"
done
for want in '<h1 id="лекция-3.-ряды-фурье">' '<ul>' 'src="gibbs"'; do
  grep -qF "$want" notes.html || fail "sw5-notes.html lacks $want"
done

# --- Each SW macro of the definitions, in a paper of its own (UTF-8, as later SW saves
# --- it): each name that swmacros.sty gives TeX is defined for pandoc, each definition is
# --- used here, and each renders as its meaning.
case_name="SW's macros"
defined=$(sed -n 's/^\\newcommand{\\\([A-Za-z]*\)}.*/\1/p' "$texdir/swmacros-pandoc.ltx" | sort)
for name in $(sed -n 's/^\\providecommand{\\\([A-Za-z]*\)}.*/\1/p' "$texdir/swmacros.sty" | sort); do
  [ "$name" = text ] && continue # pandoc's own
  grep -qx "$name" <<<"$defined" || fail "swmacros.sty defines \\$name, swmacros-pandoc.ltx does not"
done
cat >macros.tex <<'EOF'
\documentclass{article}
\input tcilatex
\begin{document}
Операторы $\dint_{0}^{1}f+\diint_{D}+\diiint_{V}+\doint_{C}+\dsum_{k=1}^{n}a_{k}+\dprod_{p}+\dcoprod_{i}$
$\dbigcap_{i}\dbigcup_{i}\dbigsqcup_{i}\dbigvee_{i}\dbigwedge_{i}\dbigodot_{i}\dbigoplus_{i}\dbigotimes_{i}\dbiguplus_{i}$
и $\tint_{0}^{1}+\tiint_{D}+\tiiint_{V}+\toint_{C}+\tsum_{k}+\tprod_{p}+\tcoprod_{i}$
$\tbigcap_{i}\tbigcup_{i}\tbigsqcup_{i}\tbigvee_{i}\tbigwedge_{i}\tbigodot_{i}\tbigoplus_{i}\tbigotimes_{i}\tbiguplus_{i}$.
Функции $\func{sin}x$, $\limfunc{lim}_{n\rightarrow \infty }a_{n}$, $\stackunder{k\geq 1}{\max }a_{k}$, $x\in \Bbb{R}$.
Дроби $\QATOP{a}{b}$ $\QDATOP{c}{d}$ $\QTATOP{e}{f}$ $\QATOPD(){n}{k}$ $\QDATOPD[]{g}{h}$ $\QTATOPD\{\}{i}{j}$
$\QABOVE{1pt}{p}{q}$ $\QABOVED(){2pt}{r}{s}$ $\QOVERD[]{u}{v}$.
\QTP{Body Math}Стиль \QTR{textbf}{полужирный}\QQQ{Language}{American English}\TeXButton{Fill}{\hfill}
путь \TEXTsymbol{\backslash}data\TEXTsymbol{\backslash} и знак \TEXTsymbol{<}.
\FRAME{ftbpF}{2in}{1in}{0pt}{\Qcb{Подпись рисунка}}{\Qlb{fig:a}}{a.wmf}{\special{type "GRAPHIC"}}
См. рисунок~\ref{fig:a}.
\begin{theorem}Т\end{theorem}\begin{acknowledgement}Б\end{acknowledgement}\begin{algorithm}А\end{algorithm}
\begin{axiom}А\end{axiom}\begin{case}С\end{case}\begin{claim}У\end{claim}\begin{conclusion}В\end{conclusion}
\begin{condition}У\end{condition}\begin{conjecture}Г\end{conjecture}\begin{corollary}С\end{corollary}
\begin{criterion}К\end{criterion}\begin{definition}О\end{definition}\begin{example}П\end{example}
\begin{exercise}У\end{exercise}\begin{lemma}Л\end{lemma}\begin{notation}О\end{notation}
\begin{problem}З\end{problem}\begin{proposition}П\end{proposition}\begin{remark}З\end{remark}
\begin{solution}Р\end{solution}\begin{summary}И\end{summary}
Ссылка \cite{Lad}.
\begin{thebibliography}{9}
\bibitem{Lad}Ладыженская О. А.
\end{thebibliography}
\end{document}
EOF
for name in $defined $(sed -n 's/^\\newtheorem{\([a-z]*\)}.*/\1/p' "$texdir/swmacros-pandoc.ltx"); do
  grep -q "\\\\$name\([^A-Za-z]\|$\)\|\\\\begin{$name}" macros.tex || fail "macros.tex does not use $name"
done
"$cyrout" -q --to html macros.tex "?" y </dev/null 2>messages.txt || fail "cyrout exited with $?"
[ ! -s messages.txt ] || fail "pandoc said: $(cat messages.txt)"
! grep -q 'class="math' macros.html || fail "a formula stayed TeX: $(grep -o 'class="math[^<]*' macros.html)"
python3 - macros.html <<'EOF' || fail "the macros do not render as their meaning"
import re, sys
page = re.sub(r"<annotation.*?</annotation>", "", open(sys.argv[1], encoding="utf-8").read(), flags=re.S)
wanted = [
    "<munderover><mo>∑</mo>",              # \dsum: limits below and above
    "<msubsup><mo>∫</mo>",                 # \dint: limits beside
    "<mo>sin</mo>",                        # \func
    "<munder><mo>lim</mo>",                # \limfunc
    "<munder><mo>max</mo>",                # \stackunder
    "ℝ",                                   # \Bbb
    "<mtable>",                            # \QATOP
    '<mo stretchy="true" form="prefix">(</mo><mtable>',  # \QATOPD
    "<mfrac><mi>p</mi><mi>q</mi></mfrac>",  # \QABOVE
    "полужирный",                          # \QTR
    r"\data\ ",                            # \TEXTsymbol
    "<figcaption",                         # \FRAME, \Qcb
    'href="#fig:a"',                       # \Qlb
    "<strong>Theorem 1</strong>", "<strong>Lemma 15</strong>", "<strong>Summary 21</strong>",
    "<dt><span>[Lad]</span></dt>", "[Lad",  # thebibliography, \cite
]
missing = [w for w in wanted if w not in page]
shown = [w for w in ("Body Math", "American English", "Fill", "GRAPHIC") if w in page]
print("missing:", missing, "shown:", shown) if missing or shown else None
sys.exit(1 if missing or shown else 0)
EOF

# --- pandoc's error names the paper's own line: line 9 holds the stray "}", after a join
# --- and a replaced preamble that put the converted lines elsewhere.
case_name="pandoc's error"
printf '%s\r\n' '\documentclass{article}' '\input tcilatex' '\usepackage{amsmath}' \
  '\begin{document}' 'One line%' 'joined, (\ref' '{x}) and more.' '' 'A stray brace}' \
  '\end{document}' >broken.tex
status=0
"$cyrout" -q --to html broken.tex '[12pt]{article}' </dev/null 2>messages.txt || status=$?
[ $status = 65 ] || fail "exit status $status, not 65: $(cat messages.txt)"
grep -q '^cyrout: pandoc could not read broken.tex' messages.txt || fail "$(cat messages.txt)"
grep -q 'Error at "broken.tex" (line 9, column' messages.txt || fail "$(cat messages.txt)"
[ ! -e broken.html ] || fail "broken.html was written"

echo "PASSED: $papers papers and two books through pandoc into HTML and DOCX, split" \
  "arguments, every SW macro, an error at the paper's line"
