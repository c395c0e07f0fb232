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
  if (bytes.length === 0) return [{key: 'empty'}];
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
