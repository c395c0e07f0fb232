// The page: the choices, the files, the runs in the worker, the results and their downloads.
'use strict';

const $ = (id) => document.getElementById(id);

// ---- The worker and its jobs.

function startWorker() {
  const parts = [cyrPrograms, cyrTextOf, cyrBeginsDocument, cyrNotes, cyrChangedLines, cyrWorker];
  const source = parts.map(String).join('\n') + '\ncyrWorker(cyrPrograms());\n';
  return new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
}

const worker = startWorker();
const pending = new Map();  // job id -> {resolve, onProgress}
let nextJob = 1;
let workerStarted;
const started = new Promise((resolve) => (workerStarted = resolve));

worker.onmessage = (event) => {
  const m = event.data;
  if (m.type === 'started') return workerStarted();
  const job = pending.get(m.id);
  if (!job) return;
  if (m.type === 'progress') return job.onProgress && job.onProgress(m);
  pending.delete(m.id);
  job.resolve(m);
};

// Runs one job (see worker.js) and gives the worker's answer.
async function runJob(job, onProgress) {
  await started;
  const id = nextJob++;
  return new Promise((resolve) => {
    pending.set(id, {resolve, onProgress});
    worker.postMessage(Object.assign({id, view: {input: 'sw', output: 'cp866'}}, job));
  });
}

const latin1 = (bytes) => new TextDecoder('windows-1252').decode(bytes);

// ---- What the programs take: their usage, asked once.
const usage = {cyrout: '', cyrin: ''};

// The options that the page passes through to a program, each offered once the program's
// usage names its flag: the control that sets it and the note that stands in meanwhile.
const kOptions = [
  {program: 'cyrout', flag: '--utf8', control: 'input[name="encoding"][value="utf8"]', note: 'utf8-note'},
];

async function askUsage() {
  for (const program of Object.keys(usage)) {
    const answer = await runJob({program, args: ['--help'], files: []});
    usage[program] = answer.stdout ? latin1(answer.stdout) : '';
  }
  for (const option of kOptions) {
    const taken = usage[option.program].includes(option.flag);
    document.querySelector(option.control).disabled = !taken;
    $(option.note).hidden = taken;
  }
}

// ---- The choices, and the runs they make of the files.

function choices() {
  const form = $('way');
  const program = form.program.value;
  const options = kOptions.filter((o) => {
    const control = document.querySelector(o.control);
    return o.program === program && control.checked && !control.disabled;
  });
  return {
    program,
    options: options.map((o) => o.flag),
    // cyrout's parameters 2 and 3: the style that replaces the preamble, or "?" and "y".
    way: form.preamble.value === 'replace' ? [form.style.value] : ['?', 'y'],
    book: usage.cyrout.includes('--book'),
  };
}

// The runs for the files. Each file is a run of its own, and its results are named for the
// archive: cyrout's output.tex after its input (output.tex itself when it is the only one),
// cyrin's output as cyrin names it, beside its input. Where cyrout takes --book, several
// files are one run of the book, from the one file that begins a document, into a folder
// named for the files' own (or for the master, where they came from no one folder), which
// the archive holds as the run left it.
function runsFor(c, files) {
  const view = {
    input: c.program === 'cyrout' ? 'auto-sw' : 'auto-866',
    output: c.program === 'cyrin' ? 'sw' : c.options.includes('--utf8') ? 'utf-8' : 'cp866',
  };
  const replaces = c.program === 'cyrout' && c.way.length === 1;
  // A book has one master: several files that each begin a document are papers of their own.
  const masters = files.filter((f) => cyrBeginsDocument(f.bytes));
  const master = c.program === 'cyrout' && c.book && files.length > 1 && masters.length === 1 &&
      masters[0];
  if (master) {
    const folder = topFolder(files) || master.path.replace(/\.[^./]*$/, '') || 'book';
    return [{
      label: master.path,
      book: folder,
      job: {program: c.program, args: [...c.options, '--book', '/out/' + folder, '/in/' + master.path, ...c.way],
            files, view, replaces},
      name: (out) => out.path,
    }];
  }
  return files.map((f) => ({
    label: f.path,
    job: {program: c.program, args: [...c.options, '/in/' + f.path, ...(c.program === 'cyrout' ? c.way : [])],
          files: [f], view, replaces},
    name: (out) => (c.program === 'cyrout' && files.length > 1 ? f.path : out.path),
  }));
}

// The folder that holds every file, when they came from one.
function topFolder(files) {
  const top = files[0].path.split('/')[0];
  return files.every((f) => f.path.startsWith(top + '/')) ? top : '';
}

// ---- The files: chosen, dropped (a folder too) or taken from a folder; kept for a run
// with other choices.
let files = [];

async function readEntry(entry, prefix, found) {
  if (entry.isFile) {
    const file = await new Promise((ok, fail) => entry.file(ok, fail));
    found.push({path: prefix + file.name, file});
  } else if (entry.isDirectory) {
    const reader = entry.createReader();
    for (;;) {
      const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
      if (!batch.length) break;
      for (const e of batch) await readEntry(e, prefix + entry.name + '/', found);
    }
  }
  return found;
}

// Paths as given, each made unique: two files of one name from two places do not overwrite
// each other.
function uniquePaths(list) {
  const seen = new Set();
  return list.map(({path, file}) => {
    let unique = path, n = 1;
    while (seen.has(unique)) unique = withSuffix(path, ++n);
    seen.add(unique);
    return {path: unique, file};
  });
}

function withSuffix(path, n) {
  const slash = path.lastIndexOf('/') + 1, dot = path.lastIndexOf('.');
  const at = dot > slash ? dot : path.length;
  return `${path.slice(0, at)} (${n})${path.slice(at)}`;
}

// The page's state for whoever watches it (the tests): loading, ready, working or done,
// and the number of runs over the files that have ended.
let waiting = 0;
function setState(state) {
  document.body.dataset.state = state;
}

async function takeFiles(list) {
  const read = await Promise.all(
      uniquePaths(list).map(async ({path, file}) => ({path, bytes: new Uint8Array(await file.arrayBuffer())})));
  files = read.sort((a, b) => a.path.localeCompare(b.path));
  --waiting;
  if (files.length) await convertAll();
  else if (!busy && !waiting) setState('done');
}

// ---- A run over every file, and the results.
let results = [];
let busy = false, again = false;

async function convertAll() {
  if (busy) return void (again = true);
  busy = true;
  setState('working');
  const c = choices();
  const runs = runsFor(c, files);
  const taken = new Set();
  results = [];
  $('progress').hidden = false;
  for (let i = 0; i < runs.length; ++i) {
    const run = runs[i];
    const progress = (line, lines) => {
      const values = {i: i + 1, n: runs.length, name: run.label, line, lines};
      showStatus(lines ? 'progressOf' : 'progress', values);
      $('progress').value = (i + (lines ? Math.min(1, line / lines) : 0)) / runs.length;
    };
    progress(0, 0);
    const answer = await runJob(run.job, (m) => progress(m.line, m.lines));
    const result = {label: run.label, answer, program: c.program, book: run.book, outputs: []};
    for (const out of answer.outputs || []) {
      const wanted = run.name(out);
      let name = wanted, n = 1;
      while (taken.has(name)) name = withSuffix(wanted, ++n);
      taken.add(name);
      result.outputs.push({name, wanted, bytes: out.bytes, preview: out.preview});
    }
    results.push(result);
  }
  $('progress').hidden = true;
  showStatus('done', {n: files.length});
  showResults();
  busy = false;
  document.body.dataset.runs = Number(document.body.dataset.runs || 0) + 1;
  if (again) {
    again = false;
    await convertAll();
  } else if (!waiting) {
    setState('done');
  }
}

// The status line, kept as its text's key so that a change of language redraws it.
let status = ['loading', {}];
function showStatus(key, values) {
  status = [key, values || {}];
  $('status-text').textContent = cyrText(key, values);
}

// A book that was written but left out a file that it names ends with a code of its own:
// its screen says what, and the book is there.
const kBookLeftOut = 20;
function leftOut(result) {
  return result.book && result.answer.type !== 'crash' && result.answer.code === kBookLeftOut;
}

// What went wrong, in plain words: the run-time error report that the program wrote
// ("Runtime error NNN at 0000:XXXX.", the place telling the step) and its exit code.
function plainWords(result) {
  const a = result.answer;
  if (a.type === 'crash') return cyrText('crash', {message: a.message});
  if (a.code === 0 || leftOut(result)) return '';
  const report = /Runtime error (\d{3}) at [0-9A-F]{4}:00([0-9A-F]{2})\./.exec(latin1(a.stdout));
  const program = result.program;
  if (!report) return cyrText('errorCode', {program, code: a.code});
  const number = Number(report[1]), step = report[2];
  // Access denied to a new output: the guard that keeps a program from overwriting its input.
  const known = ['why_' + number + '_' + step, 'why_' + number].find((k) => k in cyrTexts.en);
  const why = known ? cyrText(known) : cyrText('whyOther', {code: number});
  const onInput = step === '10' || step === '30' || step === '40';
  const file = onInput ? cyrText('theInput', {name: result.label}) : cyrText('theOutput');
  const values = {program, step: cyrText('step_' + step), file, line: a.line, why, code: a.code};
  return cyrText(a.line && step !== '10' && step !== '20' ? 'errorPlain' : 'errorNoLine', values);
}

function archiveName() {
  const book = results.length === 1 && results[0].book;
  return (book || topFolder(files) || results[0].program) + '.zip';
}

// A note read off the program's screen, in words.
function screenWords(note) {
  if (note.key !== 'refused') return cyrText('screen_' + note.key, note);
  const why = note.reason ? cyrText('refusal_' + note.reason) : note.why;
  return cyrText('screen_refused', {command: note.command, name: note.name, why});
}

let selected = null;
let urls = [];  // the downloads' blobs, let go when the results are drawn anew

function download(blob) {
  const url = URL.createObjectURL(blob);
  urls.push(url);
  return url;
}

function showResults() {
  for (const url of urls) URL.revokeObjectURL(url);
  urls = [];
  $('results').hidden = false;
  const list = $('result-list');
  list.replaceChildren();
  const everything = results.flatMap((r) => r.outputs);
  const all = $('download-all');
  if (everything.length > 1) {
    const name = archiveName();
    all.href = download(cyrZip(everything));
    all.download = name;
    all.textContent = cyrText('downloadZip', {name});
    all.hidden = false;
  } else {
    all.hidden = true;
  }
  for (const r of results) {
    const item = document.createElement('li');
    const failed = r.answer.type === 'crash' || (r.answer.code !== 0 && !leftOut(r));
    item.className = failed ? 'failed' : 'ok';
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = r.label;
    const state = document.createElement('span');
    state.className = 'state';
    state.textContent = ' — ' + cyrText(failed ? 'failed' : 'ok');
    item.append(name, state);
    // A book's own files get a link each; the support files and the book's list of what it
    // wrote are in the archive only.
    const listed = r.book && new Map(cyrBookFiles(r.answer.screen || [], '/out/').map((f) => [f.path, f.lines]));
    // In the order the book lists them, the master first.
    r.shown = listed ? [...listed.keys()].map((p) => r.outputs.find((o) => o.wanted === p)).filter(Boolean)
                     : r.outputs;
    const shown = r.shown;
    for (const out of shown) {
      const link = document.createElement('a');
      link.className = 'button';
      link.href = download(new Blob([out.bytes]));
      link.download = out.name.split('/').pop();
      link.dataset.path = out.name;
      // A figure that a book copied has no lines to count.
      const lines = listed ? listed.get(out.wanted) : out.preview.total;
      link.textContent = cyrText('download', {name: out.name}) + (lines === null ? '' : ' (' + cyrText('lines', {n: lines}) + ')');
      item.append(' ', link);
      if (out.name !== out.wanted) addLine(item, 'note', cyrText('renamed', {name: out.wanted, as: out.name}));
    }
    if (shown.length < r.outputs.length) {
      addLine(item, 'note', cyrText('inArchive', {n: r.outputs.length - shown.length, name: archiveName()}));
    }
    for (const note of cyrScreenNotes(r.answer.screen || [])) addLine(item, 'note', screenWords(note));
    const words = plainWords(r);
    if (words) addLine(item, 'error', words);
    // A stop leaves the output as the program left it: without its last, unwritten block.
    if (failed && r.outputs.length) addLine(item, 'error', cyrText('partial'));
    for (const text of [r.answer.stderr, r.answer.stdout]) {
      if (text && text.length) addLine(item, 'error', new TextDecoder().decode(text).trim());
    }
    for (const note of r.answer.notes || []) addLine(item, 'note', cyrText('note_' + note.key, note));
    name.onclick = () => select(r, item);
    list.append(item);
    if (!selected || selected === r) select(r, item);
  }
  if (!results.includes(selected) && results.length) select(results[0], list.firstChild);
}

function addLine(item, className, text) {
  const p = document.createElement('p');
  p.className = className;
  p.textContent = text;
  item.append(p);
}

function select(result, item) {
  selected = result;
  for (const li of $('result-list').children) li.classList.toggle('selected', li === item);
  const out = (result.shown || result.outputs)[0];
  const lines = $('preview-lines');
  lines.replaceChildren();
  if (!out) return void ($('preview-note').textContent = '');
  const p = out.preview;
  const fragment = document.createDocumentFragment();
  p.lines.forEach((text, k) => {
    const li = document.createElement('li');
    li.textContent = text;
    if (p.changed[k]) li.className = 'changed';
    fragment.append(li);
  });
  lines.append(fragment);
  $('preview-note').textContent = cyrText('changedMark') +
      (p.total > p.lines.length ? ' ' + cyrText('shown', {shown: p.lines.length, total: p.total}) : '');
}

// ---- Wiring.

function wire() {
  const saved = (() => {
    try {
      return localStorage.getItem('cyr-language');
    } catch (e) {
      return null;
    }
  })();
  cyrSetLanguage(saved || 'ru');
  for (const button of document.querySelectorAll('[data-language]')) {
    button.onclick = () => {
      cyrSetLanguage(button.dataset.language);
      showStatus(...status);
      try {
        localStorage.setItem('cyr-language', button.dataset.language);
      } catch (e) {
        // a page from disk may have no storage: the choice holds until it is closed
      }
      if (results.length) showResults();
    };
  }
  const form = $('way');
  const direction = () => document.body.classList.toggle('cyrin', form.program.value === 'cyrin');
  // The style offered follows the output: cyr866 is an option of the CP866 support, and the
  // UTF-8 preamble that cyrout writes loads its own support.
  const kDefaultStyles = {cp866: '[12pt,cyr866]{article}', utf8: '[12pt]{article}'};
  form.onchange = (e) => {
    direction();
    if (e.target.name === 'encoding' && Object.values(kDefaultStyles).includes(form.style.value))
      form.style.value = kDefaultStyles[form.encoding.value];
    if (files.length) convertAll();
  };
  form.onsubmit = (e) => e.preventDefault();
  direction();
  for (const id of ['files', 'folder']) {
    $(id).onchange = (e) => {
      ++waiting;
      setState('working');
      const list = Array.from(e.target.files, (file) => ({path: file.webkitRelativePath || file.name, file}));
      e.target.value = '';
      takeFiles(list);
    };
  }
  const drop = $('drop');
  drop.ondragover = (e) => {
    e.preventDefault();
    drop.classList.add('over');
  };
  drop.ondragleave = () => drop.classList.remove('over');
  drop.ondrop = async (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    ++waiting;
    setState('working');
    // Entries show a dropped folder's files; a drop that has none (made by a script, say)
    // still has its files.
    const entries = Array.from(e.dataTransfer.items, (item) => item.webkitGetAsEntry()).filter(Boolean);
    const found = [];
    for (const entry of entries) await readEntry(entry, '', found);
    if (!entries.length) found.push(...Array.from(e.dataTransfer.files, (file) => ({path: file.name, file})));
    takeFiles(found);
  };
}

setState('loading');
wire();
askUsage().then(() => {
  showStatus('ready');
  setState('ready');
});
