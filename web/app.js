// The page: the choices, the files, the runs in the worker, the results and their downloads.
'use strict';

const $ = (id) => document.getElementById(id);

// ---- The worker and its jobs.

function startWorker() {
  const parts = [cyrPrograms, cyrTextOf, cyrNotes, cyrChangedLines, cyrWorker];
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

// ---- What the programs take: their usage, asked once. An option appears in the page when
// the program's usage names it.
const usage = {cyrout: '', cyrin: ''};

async function askUsage() {
  for (const program of Object.keys(usage)) {
    const answer = await runJob({program, args: ['--help'], files: []});
    usage[program] = answer.stdout ? latin1(answer.stdout) : '';
  }
  const utf8 = usage.cyrout.includes('--utf8');
  document.querySelector('input[name="encoding"][value="utf8"]').disabled = !utf8;
  $('utf8-note').hidden = utf8;
}

// ---- The choices.

function choices() {
  const form = $('way');
  return {
    program: form.program.value,
    replace: form.preamble.value === 'replace',
    style: form.style.value,
    utf8: form.encoding.value === 'utf8' && !form.querySelector('[value="utf8"]').disabled,
  };
}

// The program's parameters for one input at /in/path: the options first, then the file and,
// for cyrout, the preamble's way.
function argsFor(c, path) {
  const file = '/in/' + path;
  if (c.program === 'cyrin') return [file];
  const options = c.utf8 ? ['--utf8'] : [];
  return options.concat(c.replace ? [file, c.style] : [file, '?', 'y']);
}

// Each input is one run: cyrout writes output.tex, which for several files is named after
// its input in the archive; cyrin writes its own name beside its input.
function outputName(c, input, output, single) {
  if (c.program === 'cyrout') return single ? output.path : input.path;
  return output.path;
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
  const single = files.length === 1;
  const taken = new Set();
  results = [];
  $('progress').hidden = false;
  for (let i = 0; i < files.length; ++i) {
    const input = files[i];
    const status = (line, lines) =>
        cyrText(lines ? 'progressOf' : 'progress', {i: i + 1, n: files.length, name: input.path, line, lines});
    $('status-text').textContent = status(0, 0);
    $('progress').value = i / files.length;
    const answer = await runJob({
      program: c.program,
      args: argsFor(c, input.path),
      files: [{path: input.path, bytes: input.bytes}],
      replaces: c.program === 'cyrout' && c.replace,
      view: {input: c.program === 'cyrout' ? 'auto-sw' : 'auto-866',
             output: c.program === 'cyrin' ? 'sw' : c.utf8 ? 'utf-8' : 'cp866'},
    }, (m) => {
      $('status-text').textContent = status(m.line, m.lines);
      if (m.lines) $('progress').value = (i + Math.min(1, m.line / m.lines)) / files.length;
    });
    const result = {input, answer, program: c.program, outputs: []};
    for (const out of answer.outputs || []) {
      let name = outputName(c, input, out, single), n = 1;
      const wanted = name;
      while (taken.has(name)) name = withSuffix(wanted, ++n);
      taken.add(name);
      result.outputs.push({name, wanted, bytes: out.bytes, preview: out.preview});
    }
    results.push(result);
  }
  $('progress').value = 1;
  $('progress').hidden = true;
  $('status-text').textContent = cyrText('done', {n: files.length});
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

// What went wrong, in plain words: the run-time error report that the program wrote
// ("Runtime error NNN at 0000:XXXX.", the place telling the step) and its exit code.
function plainWords(result) {
  const a = result.answer;
  if (a.type === 'crash') return cyrText('crash', {message: a.message});
  if (a.code === 0) return '';
  const report = /Runtime error (\d{3}) at [0-9A-F]{4}:00([0-9A-F]{2})\./.exec(latin1(a.stdout));
  const program = result.program;
  if (!report) return cyrText('errorCode', {program, code: a.code});
  const number = Number(report[1]), step = report[2];
  // Access denied to a new output: the guard that keeps a program from overwriting its input.
  const known = ['why_' + number + '_' + step, 'why_' + number].find((k) => k in cyrTexts.en);
  const why = known ? cyrText(known) : cyrText('whyOther', {code: number});
  const onInput = step === '10' || step === '30' || step === '40';
  const file = onInput ? `${cyrText('theInput')} (${result.input.path})` : cyrText('theOutput');
  const values = {program, step: cyrText('step_' + step), file, line: a.line, why, code: a.code};
  return cyrText(a.line && step !== '10' && step !== '20' ? 'errorPlain' : 'errorNoLine', values);
}

function archiveName() {
  const top = files[0].path.split('/');
  const folder = top.length > 1 && files.every((f) => f.path.startsWith(top[0] + '/'));
  return (folder ? top[0] : results[0].program) + '.zip';
}

let selected = null;

function showResults() {
  $('results').hidden = false;
  const list = $('result-list');
  list.replaceChildren();
  const everything = results.flatMap((r) => r.outputs);
  const all = $('download-all');
  if (everything.length > 1) {
    const name = archiveName();
    all.href = URL.createObjectURL(cyrZip(everything));
    all.download = name;
    all.textContent = cyrText('downloadZip', {name});
    all.hidden = false;
  } else {
    all.hidden = true;
  }
  for (const r of results) {
    const item = document.createElement('li');
    const failed = r.answer.type === 'crash' || r.answer.code !== 0;
    item.className = failed ? 'failed' : 'ok';
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = r.input.path;
    const state = document.createElement('span');
    state.className = 'state';
    state.textContent = ' — ' + cyrText(failed ? 'failed' : 'ok');
    item.append(name, state);
    for (const out of r.outputs) {
      const link = document.createElement('a');
      link.className = 'button';
      link.href = URL.createObjectURL(new Blob([out.bytes]));
      link.download = out.name.split('/').pop();
      link.dataset.path = out.name;
      link.textContent = cyrText('download', {name: out.name}) + ' (' + cyrText('lines', {n: out.preview.total}) + ')';
      item.append(' ', link);
      if (out.name !== out.wanted) addLine(item, 'note', cyrText('renamed', {name: out.wanted, as: out.name}));
    }
    const words = plainWords(r);
    if (words) addLine(item, 'error', words);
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
  const out = result.outputs[0];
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
  form.onchange = () => {
    direction();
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
    const entries = Array.from(e.dataTransfer.items, (item) => item.webkitGetAsEntry()).filter(Boolean);
    const found = [];
    for (const entry of entries) await readEntry(entry, '', found);
    takeFiles(found);
  };
}

setState('loading');
wire();
askUsage().then(() => {
  $('status-text').textContent = cyrText('ready');
  setState('ready');
});
