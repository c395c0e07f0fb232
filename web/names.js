// The names that files take on the page: the inputs' paths, cleaned before any run, and the
// names of the results, unique in the archive as any system unpacks it.

// A path as a relative name of clean parts: / and \ both separate (Chromium gives a \ in a
// chosen folder's names as /, and an unzip on Windows takes either); empty and "." parts
// and a leading drive ("C:") go. A path with a ".." part, or with a control character, has
// no clean form that keeps it where it was, and is refused: {refused: why}; else {path}.
function cyrCleanPath(path) {
  const parts = String(path).split(/[/\\]+/).filter((p) => p !== '' && p !== '.');
  if (parts.length && /^[A-Za-z]:$/.test(parts[0])) parts.shift();
  if (parts.includes('..')) return {refused: 'parent'};
  if (/[\x00-\x1f\x7f]/.test(parts.join(''))) return {refused: 'control'};
  if (!parts.length) return {refused: 'noName'};
  return {path: parts.join('/')};
}

// "name (n).ext": the n-th of a name taken before.
function cyrWithSuffix(path, n) {
  const slash = path.lastIndexOf('/') + 1, dot = path.lastIndexOf('.');
  const at = dot > slash ? dot : path.length;
  return `${path.slice(0, at)} (${n})${path.slice(at)}`;
}

// A namer of clean paths that keeps them apart as a system that ignores case sees them, and
// keeps a file apart from a folder of the same name. Folders that differ only in case are
// one folder, as such a system unpacks them; a folder whose name a file has taken is
// renamed once, so that the files in it stay together. name(path) gives the path to use;
// taken(path) whether a name is taken, as a file or a folder.
function cyrNamer() {
  const kinds = new Map();     // lower-case path taken -> 'file' or 'folder'
  const folders = new Map();   // lower-case folder path as given -> the folder's path
  const key = (p) => p.toLowerCase();
  function unique(path) {
    let name = path;
    for (let n = 2; kinds.has(key(name)); ++n) name = cyrWithSuffix(path, n);
    return name;
  }
  function folder(parts) {
    let at = '';
    parts.forEach((part, k) => {
      const given = key(parts.slice(0, k + 1).join('/'));
      if (!folders.has(given)) {
        const wanted = (at ? at + '/' : '') + part;
        const made = kinds.get(key(wanted)) === 'folder' ? wanted : unique(wanted);
        kinds.set(key(made), 'folder');
        folders.set(given, made);
      }
      at = folders.get(given);
    });
    return at;
  }
  return {
    name(path) {
      const parts = path.split('/');
      const at = folder(parts.slice(0, -1));
      const name = unique((at ? at + '/' : '') + parts[parts.length - 1]);
      kinds.set(key(name), 'file');
      return name;
    },
    taken: (path) => kinds.has(key(path)),
  };
}
