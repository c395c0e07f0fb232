// The worker that runs the programs, away from the page so that a large file does not
// freeze it. The page makes the worker from the text of this function and of the ones it
// calls (cyrPrograms and cyrSupportFolder of programs.js, cyrTextOf, cyrCodePageOf,
// cyrIsUtf8 and cyrLineCount of cp.js, cyrBeginsDocument and cyrNotes of notes.js, cyrBookFiles of
// screen.js, cyrChangedLines of diff.js): a page opened from disk may not start a worker
// from a file.
//
// A job: {id, program, args, files: [{path, bytes}], view: {input, output}, master, support}.
// The files go to /in under their paths (clean relative paths, see names.js), the program
// runs in /out with args as its parameters, and every file that the run left in /in or
// /out that is not an input is an output. The answer: {type: 'done', id, code, stdout,
// stderr, line, screen, outputs: [{path, bytes, preview}], notes, support, ms: {start,
// run}}, screen being the lines of text that the program showed on its screen and support
// (where the job asks for it) cyrout's TeX support files, [{path, bytes}]; or {type:
// 'crash', id, message}; on the way {type: 'progress', id, line, lines}.
// view names the code pages in which the preview shows the input and each output; master is
// the path of a book's master among the files.
function cyrWorker(programs) {
  const kPreviewLines = 2000;
  // How many bytes of the input, for each byte of the output shown, the preview reads.
  const kInputReach = 8;
  const kIn = '/in', kOut = '/out';

  function mkdirs(FS, path) {
    let at = '';
    for (const part of path.split('/').filter(Boolean)) {
      at += '/' + part;
      if (!FS.analyzePath(at).exists) FS.mkdir(at);
    }
  }

  // Every file under dir, as [path relative to dir, node's path].
  function walk(FS, dir, prefix, found) {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      const rel = prefix ? prefix + '/' + name : name;
      if (FS.isDir(FS.stat(path).mode)) walk(FS, path, rel, found);
      else found.push([rel, path]);
    }
    return found;
  }

  // The program's screen as lines of text: each row as the program placed its texts there,
  // the lines that follow a line end counted on past the last row (nothing scrolls away),
  // the rows left empty left out, and the blanks around each line's text.
  function screenText() {
    const rows = [];
    let row = 1, col = 1;
    const on = (kind, a, b) => {
      if (kind === 'clear') {
        rows.length = 0;
        row = col = 1;
      } else if (kind === 'goto') {
        [col, row] = [a, b];
      } else if (kind === 'newline') {
        [col, row] = [1, row + 1];
      } else {
        const text = new TextDecoder(b ? 'ibm866' : 'utf-8').decode(a);
        const line = (rows[row] || '').padEnd(col - 1);
        rows[row] = line.slice(0, col - 1) + text + line.slice(col - 1 + text.length);
        col += text.length;
      }
    };
    return {on, lines: () => rows.filter(Boolean).map((l) => l.trim()).filter(Boolean)};
  }

  // The program's run with the given files; the module is made afresh, so that each run
  // starts from the program's first state, as a process does.
  async function run(job) {
    const stdout = [], stderr = [];
    let line = 0, exitCode = null, lastPost = 0;
    const lines = job.files.length === 1 ? cyrLineCount(job.files[0].bytes) : 0;
    const screen = screenText();
    const t0 = performance.now();
    const module = await programs[job.program]({
      noInitialRun: true,
      preRun: [(m) => m.FS.init(() => null, (b) => stdout.push(b), (b) => stderr.push(b))],
      print: () => {},
      printErr: () => {},
      onExit: (code) => (exitCode = code),
      onScreen: screen.on,
      onLineCount: (n, stopping) => {
        line = n;
        const now = Date.now();
        if (stopping || now - lastPost < 100) return;
        lastPost = now;
        postMessage({type: 'progress', id: job.id, line: Math.min(n, lines || n), lines});
      },
    });
    const FS = module.FS;
    mkdirs(FS, kIn);
    mkdirs(FS, kOut);
    const inputs = new Set();
    for (const file of job.files) {
      const path = kIn + '/' + file.path;
      mkdirs(FS, path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, file.bytes);
      inputs.add(path);
    }
    FS.chdir(kOut);
    const t1 = performance.now();
    const returned = module.callMain(job.args);
    const ms = {start: t1 - t0, run: performance.now() - t1};
    const code = exitCode !== null ? exitCode : returned;
    const outputs = [];
    for (const root of [kOut, kIn]) {
      for (const [rel, path] of walk(FS, root, '', [])) {
        if (inputs.has(path)) continue;
        outputs.push({path: rel, bytes: FS.readFile(path)});
      }
    }
    const support = job.support && FS.analyzePath(cyrSupportFolder()).exists
        ? walk(FS, cyrSupportFolder(), '', []).map(([rel, path]) => ({path: rel, bytes: FS.readFile(path)}))
        : [];
    return {code, line, ms, screen: screen.lines(), stdout: new Uint8Array(stdout), stderr: new Uint8Array(stderr),
            outputs, support};
  }

  // The bytes of the first lines of a text, and where they end.
  function head(bytes, lines) {
    let at = 0;
    for (let n = 0; n < lines && at < bytes.length; ++n) {
      let end = at;
      while (end < bytes.length && bytes[end] !== 10 && bytes[end] !== 13) ++end;
      at = end + (bytes[end] === 13 && bytes[end + 1] === 10 ? 2 : 1);
    }
    return bytes.subarray(0, Math.min(at, bytes.length));
  }

  const split = (text) => {
    const lines = text.split(/\r\n|\r|\n/);
    if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
    return lines;
  };

  // The first lines of an output as text, each marked where its text changed from the
  // input's (diff.js), with the input lines that a marked line came from. The input is read
  // as far as the shown lines can reach: SW's letter forms take a few bytes for each letter
  // written, so some times the output's bytes; the code page of an input in SW's codes or a
  // DOS text is the one that the whole input reads in.
  function preview(bytes, codePage, source, sourcePage) {
    const shown = head(bytes, kPreviewLines);
    const lines = split(cyrTextOf(shown, codePage));
    const total = cyrLineCount(bytes);
    if (!source) return {lines, total, changed: lines.map(() => false), from: [], original: []};
    const reach = source.subarray(0, Math.min(source.length, kInputReach * shown.length + 65536));
    const original = split(cyrTextOf(reach, cyrCodePageOf(source, sourcePage)));
    const {changed, from} = cyrChangedLines(lines, original);
    const last = from.reduce((m, f) => (f ? Math.max(m, f[1]) : m), -1);
    return {lines, total, changed, from, original: original.slice(0, last + 1)};
  }

  onmessage = async (event) => {
    const job = event.data;
    try {
      const result = await run(job);
      const input = job.files.length === 1 ? job.files[0].bytes : null;
      // A book's file is marked against the source that the book's screen names for it.
      const sources = new Map(job.files.map((f) => [f.path, f.bytes]));
      const folder = job.master ? job.master.slice(0, job.master.lastIndexOf('/') + 1) : '';
      const bookSources = new Map(cyrBookFiles(result.screen, kOut + '/').map((f) => [f.path, sources.get(folder + f.from)]));
      for (const out of result.outputs) {
        if (job.master && !bookSources.has(out.path)) continue;
        const source = input || bookSources.get(out.path);
        out.preview = preview(out.bytes, job.view.output, source, job.view.input);
      }
      result.notes = input ? cyrNotes(input, job) : [];
      postMessage(
          Object.assign({type: 'done', id: job.id}, result),
          result.outputs.map((o) => o.bytes.buffer));
    } catch (e) {
      postMessage({type: 'crash', id: job.id, message: String(e && e.message ? e.message : e)});
    }
  };
  postMessage({type: 'started'});
}
