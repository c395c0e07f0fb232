// Bytes as text for the page's view, in the code page that each side of a conversion uses.
//   cp866  a DOS text, and cyrout's output;
//   sw     SW's letter codes: CP1251, where SW carries Cyrillic, with the four substitute
//          letters read back from the forms that SW saves them in (ч ?`, Ч !`, ю the byte
//          0x7F, Ю \yen followed by a blank);
//   utf-8  UTF-8, for the output of --utf8;
//   auto-sw, auto-866  UTF-8 when the bytes are valid UTF-8 with at least one character
//          beyond ASCII (a file saved by a later SW or by today's editors), else sw or cp866.
function cyrTextOf(bytes, codePage) {
  const kSubstitutes = [['?`', 'ч'], ['!`', 'Ч'], ['\x7f', 'ю'], ['\\yen ', 'Ю']];
  codePage = cyrCodePageOf(bytes, codePage);
  if (codePage === 'cp866') return new TextDecoder('ibm866').decode(bytes);
  if (codePage === 'utf-8') return new TextDecoder('utf-8').decode(bytes);
  let text = new TextDecoder('windows-1251').decode(bytes);
  for (const [form, letter] of kSubstitutes) text = text.split(form).join(letter);
  return text;
}

// The code page that auto-sw or auto-866 takes for these bytes; any other as it is.
function cyrCodePageOf(bytes, codePage) {
  if (!codePage.startsWith('auto-')) return codePage;
  if (bytes.some((b) => b >= 0x80) && cyrIsUtf8(bytes, false)) return 'utf-8';
  return codePage === 'auto-sw' ? 'sw' : 'cp866';
}

// True when bytes are UTF-8. Where they are the first part of a longer text (cut), a
// character that the cut splits is let be: the bytes of its start that the cut kept, at
// most three, are not looked at.
function cyrIsUtf8(bytes, cut) {
  let end = bytes.length;
  if (cut) {
    // Back over the continuation bytes to the last lead byte; it is whole if it has them all.
    let lead = end;
    while (lead > 0 && end - lead < 4 && (bytes[lead - 1] & 0xc0) === 0x80) --lead;
    const b = bytes[lead - 1];
    const length = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
    if (lead > 0 && length > end - lead + 1) end = lead - 1;
  }
  try {
    new TextDecoder('utf-8', {fatal: true}).decode(bytes.subarray(0, end));
    return true;
  } catch (e) {
    return false;
  }
}

// The number of lines of a text as an editor shows them: a line ends at CR, CR LF or LF,
// and what follows the last line end, if anything, is a line too.
function cyrLineCount(bytes) {
  let n = 0;
  for (let i = 0; i < bytes.length; ++i) {
    const b = bytes[i];
    if (b === 13 || (b === 10 && (i === 0 || bytes[i - 1] !== 13))) ++n;
  }
  const last = bytes[bytes.length - 1];
  return n + (bytes.length && last !== 10 && last !== 13 ? 1 : 0);
}
