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
  function isUtf8Text() {
    if (!bytes.some((b) => b >= 0x80)) return false;
    try {
      new TextDecoder('utf-8', {fatal: true}).decode(bytes);
      return true;
    } catch (e) {
      return false;
    }
  }
  if (codePage === 'auto-sw') codePage = isUtf8Text() ? 'utf-8' : 'sw';
  if (codePage === 'auto-866') codePage = isUtf8Text() ? 'utf-8' : 'cp866';
  if (codePage === 'cp866') return new TextDecoder('ibm866').decode(bytes);
  if (codePage === 'utf-8') return new TextDecoder('utf-8').decode(bytes);
  let text = new TextDecoder('windows-1251').decode(bytes);
  for (const [form, letter] of kSubstitutes) text = text.split(form).join(letter);
  return text;
}
