// The worker that runs the programs, away from the page so that a large file does not
// freeze it. The page makes the worker from the text of this function and of the ones it
// calls (cyrPrograms, cyrTextOf, cyrBeginsDocument, cyrNotes and cyrChangedLines, of
// programs.js, cp.js, notes.js and diff.js): a page opened from disk may not start a worker
// from a file.
//
// A job: {id, program, args, files: [{path, bytes}], view: {input, output}}. The files go
// to /in under their paths, the program runs in /out with args as its parameters, and
// every file that the run left in /in or /out that is not an input is an output. The
// answer: {type: 'done', id, code, stdout, stderr, line, screen, outputs: [{path, bytes,
// preview}], notes, ms: {start, run}}, screen being the lines of text that the program
// showed on its screen; or {type: 'crash', id, message}; on the way {type: 'progress',
// id, line, lines}.
// view names the code pages in which the preview shows the input and each output.
function cyrWorker(programs) {
  const kPreviewLines = 2000;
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

  function countLines(bytes) {
    let n = 0;
    for (let i = 0; i < bytes.length; ++i) {
      const b = bytes[i];
      if (b === 13 || (b === 10 && (i === 0 || bytes[i - 1] !== 13))) ++n;
    }
    return n + 1;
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
    const lines = job.files.length === 1 ? countLines(job.files[0].bytes) : 0;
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
        postMessage({type: 'progress', id: job.id, line: n, lines});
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
    for (const [root, dir] of [[kOut, ''], [kIn, '']]) {
      for (const [rel, path] of walk(FS, root, dir, [])) {
        if (inputs.has(path)) continue;
        outputs.push({path: rel, bytes: FS.readFile(path)});
      }
    }
    return {code, line, ms, screen: screen.lines(), stdout: new Uint8Array(stdout), stderr: new Uint8Array(stderr), outputs};
  }

  // The first lines of an output as text, each marked where the input holds no line with
  // the same text.
  function preview(bytes, codePage, inputLines) {
    const text = cyrTextOf(bytes, codePage);
    const all = text.split(/\r\n|\r|\n/);
    if (all.length > 1 && all[all.length - 1] === '') all.pop();
    const lines = all.slice(0, kPreviewLines);
    return {lines, changed: cyrChangedLines(lines, inputLines), total: all.length};
  }

  onmessage = async (event) => {
    const job = event.data;
    try {
      const result = await run(job);
      const input = job.files.length === 1 ? job.files[0].bytes : null;
      // A book's file is marked against the source of its own path, where it kept its name.
      const sources = new Map(job.files.map((f) => [f.path, f.bytes]));
      for (const out of result.outputs) {
        const source = input || sources.get(out.path);
        const inputLines = source ? cyrTextOf(source, job.view.input).split(/\r\n|\r|\n/) : [];
        out.preview = preview(out.bytes, job.view.output, inputLines);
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
