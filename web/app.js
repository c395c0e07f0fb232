// The page: the choices, the files, the runs in the worker, the results and their downloads.
'use strict';

const $ = (id) => document.getElementById(id);

// ---- The worker and its jobs.

function startWorker() {
  const parts = [cyrPrograms, cyrSupportFolder, cyrTextOf, cyrCodePageOf, cyrIsUtf8, cyrLineCount,
                 cyrBeginsDocument, cyrNotes, cyrBookFiles, cyrChangedLines, cyrWorker];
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
const baseName = (path) => path.slice(path.lastIndexOf('/') + 1);
const folderOf = (path) => path.slice(0, path.lastIndexOf('/') + 1);
const stem = (path) => baseName(path).replace(/\.[^.]*$/, '') || baseName(path);

// cyrout's TeX support files, put beside the papers in an archive: asked once.
let support = [];
async function askSupport() {
  const answer = await runJob({program: 'cyrout', args: ['--version'], files: [], support: true});
  support = answer.support || [];
}

// ---- The choices, and the runs they make of the files.

// The style as cyrout takes it: as written where it begins with [ or {, a class's bare name
// in braces; null where it is neither.
function styleOf(text) {
  const style = text.trim();
  if (/^[[{]/.test(style)) return style;
  return /^[A-Za-z][\w-]*$/.test(style) ? `{${style}}` : null;
}

function choices() {
  const form = $('way');
  const program = form.program.value;
  const cyrout = program === 'cyrout';
  const replace = cyrout && form.preamble.value === 'replace';
  const style = styleOf(form.style.value);
  return {
    program,
    encoding: cyrout ? form.encoding.value : 'sw',
    options: cyrout && form.encoding.value === 'utf8' ? ['--utf8'] : [],
    // cyrout's parameters 2 and 3: the style that replaces the preamble, or "?" and "y".
    way: !cyrout ? [] : replace ? [style] : ['?', 'y'],
    styleBad: replace && style === null,
  };
}

// The runs for the files. Each file is a run of its own, and its result takes the file's
// own name (cyrout's output.tex) or the name that cyrin gives it, beside the file. Several
// files that hold one master (the one file that begins a document) are one run of
// cyrout --book, from the master, into a folder named for the files' own (or for the
// master, where they came from no one folder), which the archive holds as the run left it.
// A file that is not a text for the program (cyrInputKind) is not run: it is said in words,
// or, a picture among a paper's files, put in the archive as it is.
function runsFor(c, files) {
  const view = {
    input: c.program === 'cyrout' ? 'auto-sw' : 'auto-866',
    output: c.program === 'cyrin' ? 'sw' : c.encoding === 'utf8' ? 'utf-8' : 'cp866',
  };
  const replaces = c.program === 'cyrout' && c.way[0] !== '?';
  const masters = files.filter((f) => cyrBeginsDocument(f.bytes));
  const master = c.program === 'cyrout' && files.length > 1 && masters.length === 1 && masters[0];
  if (master) {
    const folder = topFolder(files) || stem(master.path);
    return [{
      label: master.path,
      book: folder,
      job: {program: c.program, args: [...c.options, '--book', '/out/' + folder, '/in/' + master.path, ...c.way],
            files, view, replaces, master: master.path},
    }];
  }
  return files.map((f) => {
    const kind = forced.has(f.path) ? 'text' : cyrInputKind(f.bytes, c.program);
    if (kind === 'picture' && c.program === 'cyrout' && files.length > 1) return {label: f.path, copy: f};
    if (kind !== 'text') return {label: f.path, kind};
    return {
      label: f.path,
      job: {program: c.program, args: [...c.options, '/in/' + f.path, ...c.way], files: [f], view, replaces},
    };
  });
}

// The folder that holds every file, when they came from one.
function topFolder(files) {
  const top = files[0].path.split('/')[0];
  return files.every((f) => f.path.startsWith(top + '/')) ? top : '';
}

// ---- The files: chosen, dropped (a folder too) or taken from a folder; kept for a run
// with other choices.
let files = [];       // [{path, bytes}], each path clean and unique
let refusedNames = [];  // [{name, why}]: inputs whose names have no clean form
let filesVersion = 0;
const forced = new Set();  // files converted although they do not look like texts for the program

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

// The page's state for whoever watches it (the tests): loading, ready, working or done,
// and the number of runs over the files that have ended.
let waiting = 0;
function setState(state) {
  document.body.dataset.state = state;
}

async function takeFiles(list) {
  const refused = [], clean = [];
  for (const {path, file} of list) {
    const cleaned = cyrCleanPath(path);
    if (cleaned.refused) refused.push({name: path, why: cleaned.refused});
    else clean.push({path: cleaned.path, file});
  }
  clean.sort((a, b) => a.path.localeCompare(b.path));
  // Two files of one name from two places, or of names that differ only in case, stay two.
  const namer = cyrNamer();
  const read = await Promise.all(
      clean.map(async ({path, file}) => ({path: namer.name(path), bytes: new Uint8Array(await file.arrayBuffer())})));
  files = read;
  refusedNames = refused;
  forced.clear();
  selectedPath = null;
  ++filesVersion;
  --waiting;
  scrollToResults = true;
  if (files.length || refusedNames.length) await convertAll();
  else if (!converting && !waiting) setState('done');
}

// ---- Runs over every file, until the results are those of the settings shown.
let results = null;
let converting = null;
let scrollToResults = false;

const settingsKey = () => JSON.stringify([filesVersion, [...forced], choices()]);
const isCurrent = () => results !== null && results.key === settingsKey();

// Converts until the results hold what the settings say; a change of a setting meanwhile
// makes another run. Gives a promise of the current results.
function convertAll() {
  clearTimeout(editTimer);
  if (!converting) {
    converting = (async () => {
      try {
        while (!isCurrent()) await convertOnce();
      } catch (e) {
        // A fault of the page itself (an archive that would hold a name that is not clean,
        // say): said, and no result given, rather than a page that works on forever.
        console.error(e);
        showStatus('pageError', {message: String(e && e.message ? e.message : e)});
        $('results').hidden = true;
      } finally {
        converting = null;
        showStale();
        if (!waiting) setState('done');
      }
    })();
  }
  return converting;
}

async function convertOnce() {
  const key = settingsKey();
  const c = choices();
  setState('working');
  showStale();
  const runs = c.styleBad ? [] : runsFor(c, files);
  const items = refusedNames.map((r) => ({label: r.name, refusedName: r.why, outputs: []}));
  $('progress').classList.remove('idle');
  try {
    await runAll(runs, items);
  } finally {
    $('progress').classList.add('idle');
    document.body.dataset.runs = Number(document.body.dataset.runs || 0) + 1;
  }
  results = shape({key, c, items});
  showStatus('done', {n: files.length + refusedNames.length});
  showResults();
  if (scrollToResults && isCurrent()) {
    scrollToResults = false;
    $('results').scrollIntoView({block: 'start'});
    const main = document.querySelector('#downloads a[data-role="main"]');
    if (main) main.focus({preventScroll: true});
  }
}

async function runAll(runs, items) {
  for (let i = 0; i < runs.length; ++i) {
    const run = runs[i];
    if (!run.job) {
      items.push({label: run.label, kind: run.kind, copy: run.copy, outputs: []});
      continue;
    }
    const progress = (line, lines) => {
      const values = {i: i + 1, n: runs.length, name: run.label, line, lines};
      showStatus(lines ? 'progressOf' : 'progress', values);
      $('progress').value = (i + (lines ? Math.min(1, line / lines) : 0)) / runs.length;
    };
    progress(0, 0);
    const answer = await runJob(run.job, (m) => progress(m.line, m.lines));
    items.push({label: run.label, answer, book: run.book, master: run.job.master, outputs: answer.outputs || []});
  }
}

// ---- The results: each item's state and words, the names of its files, the archive.

// A stop's place: the run-time error report that the program wrote ("Runtime error NNN at
// 0000:XXXX.", the place telling the step).
function stopOf(answer) {
  const report = /Runtime error (\d{3}) at [0-9A-F]{4}:00([0-9A-F]{2})\./.exec(latin1(answer.stdout));
  return report ? {number: Number(report[1]), step: report[2]} : null;
}

// What went wrong with a run, in plain words: [key, values] of the headline and the advice.
function failureOf(item, program) {
  const a = item.answer;
  if (a.type === 'crash') return [['crash', {message: a.message}], ['advice_other', {}]];
  const stop = stopOf(a);
  if (!stop) return [['errorCode', {program, code: a.code}], ['advice_other', {}]];
  const {number, step} = stop;
  const known = (prefix) => [prefix + number + '_' + step, prefix + number].find((k) => k in cyrTexts.en);
  const why = known('why_') ? cyrText(known('why_')) : cyrText('whyOther', {code: number});
  const onInput = step === '10' || step === '30' || step === '40';
  const file = onInput ? cyrText('theInput', {name: item.label}) : cyrText('theOutput');
  const values = {program, step: cyrText('step_' + step), file, line: a.line, why};
  const advice = known('advice_') || (number === 3 ? 'advice_2' : 'advice_other');
  return [[a.line && step !== '10' && step !== '20' ? 'errorPlain' : 'errorNoLine', values], [advice, {}]];
}

// A book that was written but left out a file that it names ends with a code of its own:
// its screen says what, and the book is there.
const kBookLeftOut = 20;

// The kinds of input that only look like something else to the page: a user may know better.
const kDoubtfulKinds = new Set(['converted', 'dos', 'paper', 'sw']);

// The program's own report, with the page's own folders (/in, /out) out of the names.
function reportOf(answer) {
  const userPaths = (text) => text.replace(/(^|[\s'"`(=>])\/(?:in|out)\//g, '$1');
  const lines = [...(answer.screen || [])];
  for (const text of [answer.stderr, answer.stdout]) {
    if (text && text.length) lines.push(new TextDecoder().decode(text).trim());
  }
  lines.push(cyrText('exitCode', {code: answer.code}));
  return userPaths(lines.join('\n'));
}

// Shapes the runs' answers into what the page shows and gives: each item with its state
// (ok, failed, refused, notText, copied) and words; the outputs named uniquely across the
// archive, a paper under its own name; the archive, with the support files beside the
// papers; and the main download.
function shape({key, c, items}) {
  const namer = cyrNamer();
  for (const item of items) {
    const a = item.answer;
    if (item.refusedName) {
      Object.assign(item, {state: 'refused', headline: ['name_' + item.refusedName, {name: item.label}],
                           advice: ['advice_name', {}]});
    } else if (item.kind) {
      Object.assign(item, {state: 'notText', headline: ['kind_' + item.kind, {name: item.label}],
                           advice: ['advice_' + item.kind, {}], anyway: kDoubtfulKinds.has(item.kind)});
    } else if (item.copy) {
      item.state = 'copied';
      item.outputs = [{path: item.label, bytes: item.copy.bytes}];
    } else if (a.type === 'crash' || (a.code !== 0 && !(item.book && a.code === kBookLeftOut))) {
      [item.headline, item.advice] = failureOf(item, c.program);
      item.state = 'failed';
      item.outputs = [];  // a stop leaves an output without its last, unwritten block: no download
    } else if (!item.outputs.length) {
      Object.assign(item, {state: 'failed', headline: ['noOutput', {program: c.program}], advice: ['advice_other', {}]});
    } else {
      item.state = 'ok';
    }
    if (a) item.report = reportOf(a);
    item.notes = item.state === 'ok' ? notesOf(item, a) : [];
    // cyrout's output.tex takes its paper's name; cyrin's and a book's files keep theirs.
    const single = c.program === 'cyrout' && !item.book && item.state === 'ok';
    for (const out of item.outputs) {
      out.wanted = single ? item.label : out.path;
      out.name = namer.name(out.wanted);
    }
  }
  const ok = items.filter((i) => i.state === 'ok');
  const outputs = items.flatMap((i) => i.outputs);
  const book = items.length === 1 && items[0].book;
  const onePaper = ok.length === 1 && items.length === 1 && !book && ok[0].outputs.length === 1;
  // The archive's folder: the book's, the files' own, a paper's name, or a name for the kind.
  const folder = book || (files.length && topFolder(files)) ||
                 (onePaper ? stem(ok[0].outputs[0].name) : c.program === 'cyrout' ? 'papers' : 'texts');
  const prefix = outputs.every((o) => o.name.startsWith(folder + '/')) ? '' : folder + '/';
  const inFolder = (name) => prefix + name;
  for (const o of outputs) o.entry = inFolder(o.name);
  const entries = outputs.map((o) => ({name: o.entry, bytes: o.bytes}));
  if (c.program === 'cyrout' && !book) {
    // Beside each paper, unless a file of the user's takes a name: TeX reads that one.
    const folders = new Set(ok.flatMap((i) => i.outputs.map((o) => folderOf(o.name))));
    for (const at of folders) {
      for (const s of support) {
        if (namer.taken(at + s.path)) continue;
        entries.push({name: inFolder(namer.name(at + s.path)), bytes: s.bytes});
      }
    }
  }
  const wantsArchive = ok.length && (outputs.length > 1 || c.program === 'cyrout');
  const archive = wantsArchive ? {name: folder + '.zip', folder, entries} : null;
  const main = onePaper ? ok[0].outputs[0] : null;
  return {key, c, items, archive, main, book};
}

// What the page tells beside a result: what the program said on its screen, what the page
// found in the input.
function notesOf(item, answer) {
  return [...cyrScreenNotes(answer.screen || []).map((n) => ['screen_' + n.key, n]),
          ...(answer.notes || []).map((n) => ['note_' + n.key, n])];
}

// ---- Drawing the results.

// The status line, kept as its text's key so that a change of language redraws it.
let status = ['loading', {}];
function showStatus(key, values) {
  status = [key, values || {}];
  $('status-text').textContent = cyrText(key, values);
}

// A note read off the program's screen, in words.
function screenWords(note) {
  if (note.key !== 'refused') return cyrText('screen_' + note.key, note);
  const why = note.reason ? cyrText('refusal_' + note.reason) : note.why;
  return cyrText('screen_refused', {command: note.command, name: note.name, why});
}

function noteWords([key, values]) {
  return key === 'screen_refused' ? screenWords(values) : cyrText(key, values);
}

// The downloads' blobs: let go a while after the results are drawn anew, so that a download
// that began on an old link still has its bytes.
let urls = [];
const kBlobLife = 60000;
function download(bytes, type) {
  const url = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes], {type: type || ''}));
  urls.push(url);
  return url;
}

// A download's link stays in the document when the results are drawn anew, its address and
// text changed in place: Chromium gives a click whose press and release come on either side
// of a drawing to the link only if the element pressed was never taken out. So the
// downloads' boxes are fixed, hold links only, and keep each link of a role and path where
// it stands, with its two parts, the name and a note, whose texts change.
function placeLinks(container, specs) {
  const old = new Map(Array.from(container.children, (a) => [a.dataset.role + '\n' + a.dataset.path, a]));
  specs.forEach((spec, k) => {
    const key = spec.role + '\n' + spec.path;
    const link = old.get(key) || document.createElement('a');
    old.delete(key);
    link.className = 'button ' + spec.className;
    link.href = download(spec.bytes);
    link.download = spec.name;
    Object.assign(link.dataset, {role: spec.role, path: spec.path});
    if (spec.archive) link.dataset.archive = '';
    else delete link.dataset.archive;
    if (!link.firstChild) link.append(document.createElement('span'), ' ', document.createElement('small'));
    link.firstChild.textContent = cyrText('download', {name: spec.name});
    link.lastChild.textContent = spec.what || '';
    if (container.children[k] !== link) container.insertBefore(link, container.children[k] || null);
  });
  for (const link of old.values()) link.remove();
}

function add(parent, tag, key, values, className) {
  const el = cyrElement(tag, key, values, className);
  parent.append(el);
  return el;
}

function encodingWords(c) {
  return cyrText('encoding_' + c.encoding);
}

// The headline of the results, as [key, values, class].
function headlineOf(r) {
  const single = r.items.length === 1;
  const ok = r.items.filter((i) => i.state === 'ok');
  if (r.c.styleBad) return ['styleBad', {}, 'error'];
  if (r.book && ok.length) {
    const texts = cyrBookFiles(ok[0].answer.screen || [], '/out/').filter((f) => f.lines !== null);
    return ['bookOk', {name: r.book, n: texts.length}, ''];
  }
  if (single && r.main && r.c.program === 'cyrout') {
    return ['paperOk', {name: r.items[0].label, lines: r.main.preview.total, encoding: encodingWords(r.c)}, ''];
  }
  if (single && ok.length) return ['textOk', {name: r.items[0].label, output: ok[0].outputs.map((o) => o.name).join(', ')}, ''];
  if (single) return [...r.items[0].headline, 'error'];
  return [ok.length ? 'manyOk' : 'noneOk', {ok: ok.length, n: r.items.length}, ok.length ? '' : 'error'];
}

function showResults() {
  const old = urls;
  urls = [];
  setTimeout(() => old.forEach((u) => URL.revokeObjectURL(u)), kBlobLife);
  const r = results;
  $('results').hidden = false;
  const [key, values, className] = headlineOf(r);
  const headline = $('headline');
  headline.className = 'headline ' + className;
  headline.replaceChildren(...cyrElement('span', key, values).childNodes);

  // The downloads: a paper under its own name, else the archive; the archive beside a paper.
  const downloads = [];
  if (r.main) {
    downloads.push({role: 'main', path: r.main.name, name: baseName(r.main.name), bytes: r.main.bytes, className: 'primary',
                    what: cyrText('linesOf', {encoding: encodingWords(r.c), n: r.main.preview.total})});
  }
  if (r.archive) {
    downloads.push({role: r.main ? 'zip' : 'main', path: r.archive.name, name: r.archive.name, archive: true,
                    bytes: cyrZip(r.archive.entries), className: r.main ? 'secondary' : 'primary',
                    what: cyrText(r.main ? 'zipOfPaper' : 'zipOfAll', {n: r.archive.entries.length})});
  }
  placeLinks($('downloads'), downloads);

  // A single item's words and notes go in the summary; several have a line each.
  const single = r.items.length === 1;
  $('summary-words').replaceChildren(...(single ? itemDetails(r.items[0], r, true) : []));
  placeItems($('result-list'), single ? [] : r.items, r);
  $('result-list').hidden = single;
  showNext(r);
  showPreviewFiles(r);
}

// The results' lines, one for each item, each line kept where it stands for an item of the
// same name: its name and state, its own downloads, then its words.
function placeItems(list, items, r) {
  const kStates = {ok: 'ok', failed: 'failed', refused: 'notConverted', notText: 'notConverted', copied: 'copied'};
  const old = new Map(Array.from(list.children, (li) => [li.dataset.label, li]));
  items.forEach((item, k) => {
    let li = old.get(item.label);
    old.delete(item.label);
    if (!li) {
      li = document.createElement('li');
      li.append(Object.assign(document.createElement('span'), {className: 'head'}),
                Object.assign(document.createElement('span'), {className: 'links'}), document.createElement('div'));
      li.dataset.label = item.label;
    }
    li.className = item.state;
    const [head, links, words] = li.children;
    head.replaceChildren(Object.assign(document.createElement('span'), {className: 'name', textContent: item.label}), ' — ',
                         Object.assign(document.createElement('span'), {className: 'state', textContent: cyrText(kStates[item.state])}));
    placeLinks(links, shownOutputs(item).map((out) => ({
      role: 'file', path: out.name, name: baseName(out.name), bytes: out.bytes, className: 'small',
      what: out.preview ? cyrText('linesOf', {encoding: encodingWords(r.c), n: out.preview.total}) : '',
    })));
    words.replaceChildren(...itemDetails(item, r, false));
    if (list.children[k] !== li) list.insertBefore(li, list.children[k] || null);
  });
  for (const li of old.values()) li.remove();
}

// The files of an item that get a link and a view of their own: a book's converted texts,
// in the order the book lists them (the master first); every output of any other item.
function shownOutputs(item) {
  if (!item.book) return item.outputs;
  const listed = cyrBookFiles(item.answer.screen || [], '/out/').filter((f) => f.lines !== null).map((f) => f.path);
  return listed.map((p) => item.outputs.find((o) => o.wanted === p)).filter(Boolean);
}

// An item's words: what went wrong and what to do, a button where the page may have judged
// wrong, the notes, the renamed files, and the program's own report one click away.
function itemDetails(item, r, single) {
  const parts = [];
  if (item.headline && !single) parts.push(cyrElement('p', ...item.headline, 'error'));
  if (item.advice) parts.push(cyrElement('p', ...item.advice, 'advice'));
  if (item.anyway) {
    const button = Object.assign(document.createElement('button'), {type: 'button', className: 'button anyway', textContent: cyrText('anyway')});
    button.onclick = () => {
      forced.add(item.label);
      convertAll();
    };
    parts.push(button);
  }
  for (const out of item.outputs) {
    if (out.name !== out.wanted) parts.push(cyrElement('p', 'renamed', {name: out.wanted, as: out.name}, 'note'));
  }
  const shown = shownOutputs(item);
  if (item.book && shown.length < item.outputs.length && r.archive) {
    parts.push(cyrElement('p', 'inArchive', {n: item.outputs.length - shown.length, name: r.archive.name}, 'note'));
  }
  for (const note of item.notes || []) {
    parts.push(Object.assign(document.createElement('p'), {className: 'note', textContent: noteWords(note)}));
  }
  if (item.report && item.state !== 'ok') {
    const details = document.createElement('details');
    details.className = 'report';
    details.append(cyrElement('summary', 'report', {}),
                   Object.assign(document.createElement('pre'), {textContent: item.report}));
    parts.push(details);
  }
  return parts;
}

// The next step: how to typeset the result, or where to open it.
function showNext(r) {
  const box = $('next');
  box.replaceChildren();
  const ok = r.items.filter((i) => i.state === 'ok');
  box.hidden = !ok.length;
  if (!ok.length) return;
  add(box, 'h3', 'next', {});
  if (r.c.program === 'cyrin') {
    for (const out of ok.flatMap((i) => i.outputs).slice(0, 3)) add(box, 'p', 'nextSw', {name: {code: baseName(out.name)}});
  } else if (r.archive) {
    // The file to typeset: the paper, a book's master, or the first of several papers.
    const main = shownOutputs(ok[0])[0];
    const zip = {code: r.archive.name};
    add(box, 'p', ok.length > 1 ? 'nextOnlineMany' : 'nextOnline', {zip, main: {code: baseName(main.name)}});
    const engine = r.c.encoding === 'utf8' ? 'xelatex' : 'pdflatex';
    add(box, 'p', r.c.encoding === 'utf8' ? 'nextLocal' : 'nextLocal866',
        {zip, folder: {code: folderOf(main.entry).slice(0, -1)}, command: {code: `${engine} ${baseName(main.name)}`}});
  }
}

// ---- The view: a converted file's first lines, the changed ones marked, each with its
// original on demand; a tab for each file shown.
let selectedPath = null;

function previewable(r) {
  return r.items.flatMap((i) => (i.state === 'ok' ? shownOutputs(i) : [])).filter((o) => o.preview);
}

function showPreviewFiles(r) {
  const outs = previewable(r);
  $('preview').hidden = !outs.length;
  const tabs = $('preview-files');
  tabs.replaceChildren();
  if (!outs.length) return;
  if (!outs.some((o) => o.name === selectedPath)) selectedPath = outs[0].name;
  tabs.hidden = outs.length < 2;
  for (const out of outs) {
    const tab = Object.assign(document.createElement('button'), {type: 'button', textContent: out.name});
    tab.setAttribute('role', 'tab');
    tab.dataset.path = out.name;
    tab.onclick = () => {
      selectedPath = out.name;
      showPreviewFiles(results);
    };
    tab.setAttribute('aria-selected', String(out.name === selectedPath));
    tabs.append(tab);
  }
  showPreview(outs.find((o) => o.name === selectedPath));
}

function showPreview(out) {
  const p = out.preview;
  const lines = $('preview-lines');
  lines.replaceChildren();
  const fragment = document.createDocumentFragment();
  p.lines.forEach((text, k) => {
    const li = document.createElement('li');
    li.append(Object.assign(document.createElement('span'), {className: 'text', textContent: text}));
    if (p.changed[k]) {
      li.className = 'changed';
      li.tabIndex = 0;
      li.onclick = li.onkeydown = (e) => {
        if (e.type === 'keydown' && e.key !== 'Enter' && e.key !== ' ') return;
        e.preventDefault();
        toggleOriginal(li, p, k);
      };
    }
    fragment.append(li);
  });
  lines.append(fragment);
  const note = $('preview-note');
  note.replaceChildren(cyrText('changedMark'), ' ',
                       cyrText('changedCount', {n: p.changed.filter(Boolean).length, total: p.lines.length}));
  if (p.total > p.lines.length) note.append(' ', cyrText('shown', {shown: p.lines.length, total: p.total}));
}

function toggleOriginal(li, p, k) {
  const open = li.querySelector('.original');
  if (open) return void open.remove();
  const box = Object.assign(document.createElement('div'), {className: 'original'});
  const from = p.from[k];
  if (!from) {
    box.append(cyrElement('p', 'originalNone', {}));
  } else {
    const [a, b] = [from[0] + 1, from[1] + 1];
    const where = cyrText(a === b ? 'originalLine' : 'originalLines', {a, b});
    box.append(cyrElement('p', 'original', {where}),
               Object.assign(document.createElement('pre'), {textContent: p.original.slice(from[0], from[1] + 1).join('\n')}));
  }
  li.append(box);
}

// ---- Stale results: a download clicked while the settings shown are not those of the
// results waits for the new results and gives the same file of those (results are drawn
// in the task that makes them, so the links shown are always the results'). Nothing that
// says so moves the page: a click's press and release must find the same element.

function showStale() {
  const stale = results !== null && !isCurrent();
  $('results').classList.toggle('stale', stale);
  $('stale-note').classList.toggle('shown', stale);
}

function onDownloadClick(e) {
  const link = e.target.closest('a[data-role]');
  if (!link || isCurrent()) return;
  e.preventDefault();
  const {role, path} = link.dataset;
  convertAll().then(() => {
    const fresh = Array.from(document.querySelectorAll('#results a[data-role]'))
                      .find((a) => a.dataset.role === role && (role !== 'file' || a.dataset.path === path));
    if (fresh && isCurrent()) fresh.click();
  });
}

// ---- Wiring.

let editTimer;
const kEditPause = 400;  // ms of no typing in the style before it is taken

function wire() {
  const saved = (() => {
    try {
      return localStorage.getItem('cyr-language');
    } catch (e) {
      return null;
    }
  })();
  cyrSetLanguage(saved || 'ru');
  showStatus(...status);
  for (const button of document.querySelectorAll('[data-language]')) {
    button.onclick = () => {
      cyrSetLanguage(button.dataset.language);
      showStatus(...status);
      try {
        localStorage.setItem('cyr-language', button.dataset.language);
      } catch (e) {
        // a page from disk may have no storage: the choice holds until it is closed
      }
      if (results) showResults();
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
    if (files.length || refusedNames.length) convertAll();
  };
  // Typing a class means a preamble with it; the results are stale from the first key, and
  // converted anew after a pause or when the field is left.
  form.style.oninput = () => {
    form.querySelector('[name=preamble][value=replace]').checked = true;
    showStale();
    clearTimeout(editTimer);
    if (files.length || refusedNames.length) editTimer = setTimeout(convertAll, kEditPause);
  };
  form.onsubmit = (e) => e.preventDefault();
  direction();
  $('results').addEventListener('click', onDownloadClick);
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
askSupport().then(() => {
  showStatus('ready');
  setState('ready');
});
