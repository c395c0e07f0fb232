// Which lines of an output changed their text: the words of the input and of the output are
// aligned, so that a line that the program only joined or wrapped anew (its words all there,
// in order) is no change, and a line with a word that the input lacks is. A word is a run
// of text between blanks. An input line runs on into the next as the program joins it:
// where its comment (from the first % that is not TeX's \%) is nothing but the %s that end
// it; the last word then runs on into the next line's first, except that a control word
// and a letter after it stay two words, as the program parts them with a blank.
//
// cyrChangedLines(outputLines, inputLines) gives {changed, from}: for each output line,
// whether it changed, and for a changed line the input lines it came from, [first, last]
// (0-based), or null where the input has nothing in its place (a line the program wrote).
function cyrChangedLines(outputLines, inputLines) {
  // Cells in the table of the exact alignment of a stretch with no word unique to it; a
  // larger stretch is taken as changed, which is what such a stretch almost always is.
  const kMostCells = 1 << 20;
  // Stretches within stretches, at most: far more than a text's nesting needs.
  const kDeepest = 200;
  // The most times a word may occur on each side to anchor a stretch that repeats itself.
  const kFewTimes = 64;

  // Where the run of %s that continues a line begins, or -1 where the line does not run on.
  function continuation(line) {
    if (!line.endsWith('%')) return -1;
    for (let at = line.indexOf('%'); at >= 0; at = line.indexOf('%', at + 1)) {
      let backslashes = 0;
      while (at > backslashes && line[at - backslashes - 1] === '\\') ++backslashes;
      if (backslashes % 2 === 0) return /^%+$/.test(line.slice(at)) ? at : -1;
    }
    return -1;
  }

  function words(lines, joins) {
    const text = [], line = [];
    let carry = null;  // the last word of a line that runs on, without its %s: [text, line]
    lines.forEach((l, k) => {
      const run = joins ? continuation(l) : -1;
      const head = run < 0 ? l : l.slice(0, run);
      const parts = head.split(/[ \t\f\v]+/).filter(Boolean), starts = parts.map(() => k);
      if (carry && parts.length && !/^[ \t\f\v]/.test(head) &&
          !(/\\[A-Za-z]+$/.test(carry[0]) && /^[A-Za-z]/.test(parts[0]))) {
        [parts[0], starts[0]] = [carry[0] + parts[0], carry[1]];
      } else if (carry) {
        text.push(carry[0]), line.push(carry[1]);
      }
      carry = null;
      if (run >= 0 && parts.length && !/[ \t\f\v]$/.test(head)) carry = [parts.pop(), starts.pop()];
      parts.forEach((p, i) => (text.push(p), line.push(starts[i])));
    });
    if (carry) text.push(carry[0]), line.push(carry[1]);
    return {text, line};
  }

  const a = words(inputLines, true), b = words(outputLines, false);
  const match = new Int32Array(b.text.length).fill(-1);  // output word -> input word

  // The longest common subsequence of a[alo, ahi) and b[blo, bhi), in cells of one table.
  function exact(alo, ahi, blo, bhi) {
    const n = ahi - alo, m = bhi - blo;
    if (!n || !m || n * m > kMostCells) return;
    const t = new Uint32Array((n + 1) * (m + 1));
    for (let i = n - 1; i >= 0; --i) {
      for (let j = m - 1; j >= 0; --j) {
        t[i * (m + 1) + j] = a.text[alo + i] === b.text[blo + j]
            ? t[(i + 1) * (m + 1) + j + 1] + 1
            : Math.max(t[(i + 1) * (m + 1) + j], t[i * (m + 1) + j + 1]);
      }
    }
    for (let i = 0, j = 0; i < n && j < m;) {
      if (a.text[alo + i] === b.text[blo + j]) match[blo + j++] = alo + i++;
      else if (t[(i + 1) * (m + 1) + j] >= t[i * (m + 1) + j + 1]) ++i;
      else ++j;
    }
  }

  // Pairs of places of words that occur on both sides, at most most times on each (or as
  // often as the rarest such word, where that is more): the first place on one side with
  // the first on the other, the second with the second...
  function pairsOf(alo, ahi, blo, bhi, most) {
    const places = new Map();  // word -> [its input places, how many output places seen]
    for (let i = alo; i < ahi; ++i) {
      const p = places.get(a.text[i]);
      if (p) p[0].push(i);
      else places.set(a.text[i], [[i], 0]);
    }
    const counts = new Map();
    for (let j = blo; j < bhi; ++j) counts.set(b.text[j], (counts.get(b.text[j]) || 0) + 1);
    if (most > 1) {
      let rarest = Infinity;
      for (const [word, n] of counts) if (places.has(word)) rarest = Math.min(rarest, Math.max(n, places.get(word)[0].length));
      most = Math.max(most, rarest);
    }
    const pairs = [];
    for (let j = blo; j < bhi; ++j) {
      const p = places.get(b.text[j]);
      if (!p || p[0].length > most || counts.get(b.text[j]) > most) continue;
      if (p[1] < p[0].length) pairs.push([p[0][p[1]++], j]);
    }
    return pairs;
  }

  // The words found once on each side, in the order of both (the longest increasing run of
  // their input places), anchor the alignment; the stretches between them are aligned the
  // same way in their turn, and a stretch without such a word exactly, or, too long for
  // that (a text that repeats itself), anchored on the words it holds a few times, their
  // places paired in order.
  function align(alo, ahi, blo, bhi, depth = 0) {
    while (alo < ahi && blo < bhi && a.text[alo] === b.text[blo]) match[blo++] = alo++;
    while (alo < ahi && blo < bhi && a.text[ahi - 1] === b.text[bhi - 1]) match[--bhi] = --ahi;
    if (alo === ahi || blo === bhi) return;
    let anchors = increasing(pairsOf(alo, ahi, blo, bhi, 1));
    if (!anchors.length && (ahi - alo) * (bhi - blo) > kMostCells) {
      anchors = increasing(pairsOf(alo, ahi, blo, bhi, kFewTimes));
    }
    if (!anchors.length || depth > kDeepest) return exact(alo, ahi, blo, bhi);
    let [i0, j0] = [alo, blo];
    for (const [i, j] of anchors) {
      align(i0, i, j0, j, depth + 1);
      match[j] = i;
      [i0, j0] = [i + 1, j + 1];
    }
    align(i0, ahi, j0, bhi, depth + 1);
  }

  // The longest run of pairs whose input places increase (the pairs come in output order).
  function increasing(pairs) {
    const tails = [], back = new Int32Array(pairs.length);
    pairs.forEach(([i], k) => {
      let lo = 0, hi = tails.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (pairs[tails[mid]][0] < i) lo = mid + 1;
        else hi = mid;
      }
      back[k] = lo ? tails[lo - 1] : -1;
      tails[lo] = k;
    });
    const run = [];
    for (let k = tails.length ? tails[tails.length - 1] : -1; k >= 0; k = back[k]) run.push(pairs[k]);
    return run.reverse();
  }

  align(0, a.text.length, 0, b.text.length);

  const changed = outputLines.map(() => false), from = outputLines.map(() => null);
  const first = new Int32Array(outputLines.length).fill(-1), last = new Int32Array(outputLines.length);
  b.line.forEach((k, j) => {
    if (first[k] < 0) first[k] = j;
    last[k] = j;
    // A word the input lacks, or input words left out between two words of the line.
    if (match[j] < 0 || (j > first[k] && match[j - 1] >= 0 && match[j] !== match[j - 1] + 1)) changed[k] = true;
  });
  // The input words in a changed line's place: from after the last word matched before it
  // to before the first word matched after it.
  let before = -1;
  const after = new Int32Array(b.text.length + 1).fill(a.text.length);
  for (let j = b.text.length - 1; j >= 0; --j) after[j] = match[j] >= 0 ? match[j] : after[j + 1];
  outputLines.forEach((_, k) => {
    if (first[k] < 0) return;
    const lo = match[first[k]] >= 0 ? match[first[k]] : before + 1;
    const hi = match[last[k]] >= 0 ? match[last[k]] : after[last[k] + 1] - 1;
    for (let j = first[k]; j <= last[k]; ++j) if (match[j] >= 0) before = match[j];
    if (changed[k] && hi >= lo) from[k] = [a.line[lo], a.line[hi]];
  });
  return {changed, from};
}
