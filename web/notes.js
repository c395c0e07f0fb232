// What the page tells about an input beside the result: the places where the program's
// reading of a DOS text file ends or cuts, found by the rules that the program reads by
// (a line ends at CR, CR LF or LF; 0x1A ends the input; a line holds at most 65535 bytes and a
// longer one is read as several), and what the preamble replacement found. Each note is
// {key, ...numbers}, put into words by the page.
// True when a line of the text begins with \begin{document}: a paper's main file, where
// cyrout finds the preamble that it replaces.
function cyrBeginsDocument(bytes) {
  const kBegin = Array.from('\\begin{document}', (c) => c.charCodeAt(0));
  let end = bytes.indexOf(0x1a);
  if (end < 0) end = bytes.length;
  for (let at = 0; at < end; ) {
    if (kBegin.every((c, k) => bytes[at + k] === c)) return true;
    const cr = bytes.indexOf(13, at), lf = bytes.indexOf(10, at);
    const next = Math.min(cr < 0 ? end : cr, lf < 0 ? end : lf);
    at = next + (bytes[next] === 13 && bytes[next + 1] === 10 ? 2 : 1);
  }
  return false;
}

function cyrNotes(bytes, options) {
  const kEndMark = 0x1a, kLongestLine = 65535;
  const notes = [];
  let end = bytes.indexOf(kEndMark);
  if (end < 0) end = bytes.length;
  let line = 1, start = 0, longLines = 0, firstLong = 0, control = 0;
  for (let i = 0; i <= end; ++i) {
    const b = i < end ? bytes[i] : 13;
    if (b === 13 || b === 10) {
      if (i - start > kLongestLine && longLines++ === 0) firstLong = line;
      if (b === 13 && bytes[i + 1] === 10) ++i;
      if (i < end) ++line;
      start = i + 1;
    } else if (b < 0x20 && b !== 9 && b !== 12) {
      ++control;
    }
  }
  if (end < bytes.length) notes.push({key: 'endMark', at: end, line, rest: bytes.length - end});
  if (longLines) notes.push({key: 'longLines', line: firstLong, count: longLines});
  if (control > 0) notes.push({key: 'control', count: control});
  if (options.replaces && !cyrBeginsDocument(bytes)) notes.push({key: 'noBegin'});
  return notes;
}

// What a file is, told from its first 64 KB, for the program that is to read it: 'text', a
// text for that program; or what it is instead, which the page says in words and does not
// run: 'empty' (nothing but blanks before the end), a file of another kind by its first
// bytes ('picture', 'pdf', 'archive', 'binary': zeros or many control bytes), or, for a text,
// one that this program is not for ('converted', 'dos' and 'paper', 'sw', by the rows of
// kForeignTexts below).
function cyrInputKind(bytes, program) {
  const kSample = 1 << 16;
  // The first bytes of files that are not texts. A row: [kind, bytes (null: any byte)].
  const kSignatures = [
    ['picture', [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]],  // PNG
    ['picture', [0xff, 0xd8, 0xff]],                                  // JPEG
    ['picture', [0x47, 0x49, 0x46, 0x38]],                            // GIF8
    ['picture', [0x49, 0x49, 0x2a, 0x00]],                            // TIFF
    ['picture', [0x4d, 0x4d, 0x00, 0x2a]],
    ['picture', [0xd7, 0xcd, 0xc6, 0x9a]],                            // a placeable metafile
    ['picture', [0x01, 0x00, 0x00, 0x00, null, null, null, null, null, null, null, null, null,
                 null, null, null, null, null, null, null, null, null, null, null, null, null,
                 null, null, null, null, null, null, null, null, null, null, null, null, null,
                 null, 0x20, 0x45, 0x4d, 0x46]],                      // an enhanced metafile
    ['pdf', [0x25, 0x50, 0x44, 0x46, 0x2d]],                          // %PDF-
    ['archive', [0x50, 0x4b, 0x03, 0x04]],                            // zip, and the documents in one
    ['archive', [0x1f, 0x8b]],                                        // gzip
    ['archive', [0x52, 0x61, 0x72, 0x21]],                            // Rar!
    ['archive', [0x37, 0x7a, 0xbc, 0xaf, 0x27, 0x1c]],                // 7z
    ['binary', [0xd0, 0xcf, 0x11, 0xe0]],                             // a compound document (.doc)
  ];
  // Texts that the program is not for: [program, kind, test of the sample as text (each byte
  // a character) or of the letter counts]. The counts: of the bytes 0x80 and above, the share
  // at 0xA0-0xAF (CP866's а-п, the most frequent Russian letters) and at 0xF0-0xFF (CP1251's
  // р-я); each code page puts few of its letters in the other's range.
  const kForeignTexts = [
    ['cyrout', 'converted',
     (t) => /\\(?:usepackage|RequirePackage)\{cyr(?:utf8|866)\}|\\input[ {]*tcilatex-utf8|\\document(?:style|class)\[(?:[^\]]*,)?cyr866[,\]]/.test(t)],
    ['cyrout', 'dos', (t, c) => c.high >= 16 && c.a0 > 0.25 * c.high && c.f0 < 0.05 * c.high],
    ['cyrin', 'paper', (t) => /^(?:%TCIDATA\{|\\input[ {]*tcilatex\b)/m.test(t)],
    ['cyrin', 'sw', (t, c) => c.high >= 16 && c.f0 > 0.1 * c.high && c.a0 < 0.05 * c.high],
  ];
  const sample = bytes.subarray(0, kSample);
  const signature = kSignatures.find(([, sig]) => sig.every((b, k) => b === null || sample[k] === b));
  if (signature) return signature[0];
  let end = sample.indexOf(0x1a);
  if (end < 0) end = sample.length;
  let control = 0, blank = true;
  const counts = {high: 0, a0: 0, f0: 0};
  for (let i = 0; i < end; ++i) {
    const b = sample[i];
    if (b === 0) return 'binary';
    if (b < 0x20 && b !== 9 && b !== 10 && b !== 12 && b !== 13) ++control;
    if (b !== 32 && b !== 9 && b !== 10 && b !== 12 && b !== 13) blank = false;
    if (b >= 0x80) ++counts.high, counts.a0 += b >= 0xa0 && b <= 0xaf, counts.f0 += b >= 0xf0;
  }
  if (blank && (end < sample.length || bytes.length <= kSample)) return 'empty';
  if (control > end / 100) return 'binary';
  const text = new TextDecoder('windows-1252').decode(sample.subarray(0, end));
  if (counts.high && cyrIsUtf8(sample.subarray(0, end), end === kSample && bytes.length > kSample)) {
    counts.high = counts.a0 = counts.f0 = 0;
  }
  const foreign = kForeignTexts.find(([p, , test]) => p === program && test(text, counts));
  return foreign ? foreign[1] : 'text';
}
