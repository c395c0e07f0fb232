// A zip archive of files stored as they are (no compression), which every unzip program
// and every system's file manager opens: [{name, bytes}] in, a Blob out. Names are UTF-8
// (flag bit 11), their lengths counted in bytes; times are 1980-01-01, so that the same
// files give the same archive. A name that is not a clean relative path (names.js) would
// unpack outside the archive's folder: it is an error of the page, and no archive is made.
function cyrZip(files) {
  for (const file of files) {
    if (cyrCleanPath(file.name).path !== file.name) throw new Error(`not a clean name in the archive: ${file.name}`);
  }
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i) c = table[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }
  // A record of little-endian fields: [width in bytes, value] pairs, then the name.
  function record(fields, name) {
    const size = fields.reduce((s, [w]) => s + w, 0);
    const out = new Uint8Array(size + name.length);
    const view = new DataView(out.buffer);
    let at = 0;
    for (const [width, value] of fields) {
      if (width === 4) view.setUint32(at, value, true);
      else view.setUint16(at, value, true);
      at += width;
    }
    out.set(name, at);
    return out;
  }
  const kUtf8Names = 0x0800, kDate1980 = 0x0021, kVersion = 20;
  // Made on Unix, each entry a regular file rw-r--r--: for an archive made on DOS, Info-ZIP's
  // unzip reads the names in the DOS code page, flag or no flag, and garbles Cyrillic ones.
  const kMadeOnUnix = (3 << 8) | kVersion, kRegularFile = 0o100644 * 0x10000;
  const parts = [], central = [];
  let offset = 0;
  for (const file of files) {
    const name = new TextEncoder().encode(file.name);
    const crc = crc32(file.bytes), size = file.bytes.length;
    const common = [[2, kVersion], [2, kUtf8Names], [2, 0], [2, 0], [2, kDate1980],
                    [4, crc], [4, size], [4, size], [2, name.length], [2, 0]];
    const local = record([[4, 0x04034b50], ...common], name);
    central.push(record([[4, 0x02014b50], [2, kMadeOnUnix], ...common, [2, 0], [2, 0], [2, 0],
                         [4, kRegularFile], [4, offset]], name));
    parts.push(local, file.bytes);
    offset += local.length + size;
  }
  const centralSize = central.reduce((s, r) => s + r.length, 0);
  const end = record([[4, 0x06054b50], [2, 0], [2, 0], [2, files.length], [2, files.length],
                      [4, centralSize], [4, offset], [2, 0]], new Uint8Array(0));
  return new Blob([...parts, ...central, end], {type: 'application/zip'});
}
