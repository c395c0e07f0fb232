#!/usr/bin/python3
"""The page of web/ in headless Chromium, driven through chromedriver: every result the
page gives must be byte for byte what the native program gives for the same input and
parameters, with the same exit code, and the page must say in words what the program
met on the way. Also: no console error, no request beyond file:, data: and blob:, and a
page that answers while a 20 MB file converts.

    page_test.py SITE CYROUT CYRIN EXAMPLES BOOK

SITE is the folder that scripts/web builds; CYROUT and CYRIN the native programs; BOOK a
book's folder whose master is master.tex.
"""
import base64
import functools
import http.server
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

SITE, CYROUT, CYRIN, EXAMPLES, BOOK = (os.path.abspath(a) for a in sys.argv[1:6])
NATIVE = {'cyrout': CYROUT, 'cyrin': CYRIN}
STYLE = '[12pt,cyr866]{article}'
# cyrout's two ways as the page offers them, and the parameters they stand for; its two
# output encodings, and the options they stand for.
WAYS = {'keep': ['?', 'y'], 'replace': [STYLE]}
ENCODINGS = {'cp866': [], 'utf8': ['--utf8']}

failures = []


def check(ok, what, detail=''):
    print(('ok   ' if ok else 'FAIL ') + what + (f': {detail}' if detail and not ok else ''))
    if not ok:
        failures.append(what)


def first_difference(a, b):
    n = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
    return f'{len(a)} vs {len(b)} bytes, first difference at {n}: {a[n:n + 16]!r} vs {b[n:n + 16]!r}'


def native(program, way, path, root, options=()):
    """Runs the native program as the page's worker does: the input under in/, the run in
    out/; gives the exit code, standard output and every file the run wrote, by the path
    the page names it."""
    work = tempfile.mkdtemp(dir=root)
    src = os.path.join(work, 'in', os.path.basename(path))
    os.makedirs(os.path.dirname(src))
    os.makedirs(os.path.join(work, 'out'))
    shutil.copy(path, src)
    args = list(options) + [src] + (WAYS[way] if program == 'cyrout' else [])
    start = time.perf_counter()
    run = subprocess.run([NATIVE[program]] + args, cwd=os.path.join(work, 'out'),
                         stdin=subprocess.DEVNULL, capture_output=True)
    seconds = time.perf_counter() - start
    outputs = {}
    for top in ('out', 'in'):
        for dirpath, _, names in os.walk(os.path.join(work, top)):
            for name in names:
                full = os.path.join(dirpath, name)
                if full != src:
                    outputs[name] = open(full, 'rb').read()
    return run.returncode, run.stdout, outputs, seconds


class Page:
    def __init__(self, profile):
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
        for arg in ('--headless=new', '--disable-gpu', '--no-first-run',
                    '--disable-background-networking', '--disable-component-update',
                    '--disable-sync', '--user-data-dir=' + profile):
            options.add_argument(arg)
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL', 'performance': 'ALL'})
        self.driver = webdriver.Chrome(service=Service(shutil.which('chromedriver')),
                                       options=options)
        self.driver.set_script_timeout(120)
        self.console = []
        self.requests = []

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def logs(self):
        self.console += self.driver.get_log('browser')
        for entry in self.driver.get_log('performance'):
            message = json.loads(entry['message'])['message']
            # The browser's own new-tab page, before the page opens, is not the page's.
            if (message['method'] == 'Network.requestWillBeSent' and
                    not message['params'].get('documentURL', '').startswith('chrome:')):
                self.requests.append(message['params']['request']['url'])

    def open(self, url='file://' + SITE + '/index.html'):
        self.driver.get(url)
        self.wait_for(lambda: self.js('return document.body.dataset.state') == 'ready', 30)

    def wait_for(self, test, seconds):
        end = time.time() + seconds
        while not test():
            if time.time() > end:
                raise TimeoutError('the page did not get there in time')
            time.sleep(0.05)

    def choose(self, program, way='keep', encoding='cp866'):
        """Sets the choices as a user's clicks would, without starting a run over the
        files already there."""
        self.js("""const form = document.getElementById('way');
                   form.querySelector(`[name=program][value=${arguments[0]}]`).checked = true;
                   form.querySelector(`[name=preamble][value=${arguments[1]}]`).checked = true;
                   form.querySelector(`[name=encoding][value=${arguments[3]}]`).checked = true;
                   form.style.value = arguments[2];
                   document.body.classList.toggle('cyrin', arguments[0] === 'cyrin');""",
                program, way, STYLE, encoding)

    def convert(self, paths, folder=False, watch=None, drop=False):
        runs = int(self.js('return document.body.dataset.runs || 0'))
        if drop:
            self.js("""const files = new DataTransfer();
                       for (const [name, bytes] of arguments[0])
                         files.items.add(new File([new Uint8Array(bytes)], name));
                       document.getElementById('drop').dispatchEvent(
                           new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));""",
                    [[os.path.basename(p), list(open(p, 'rb').read())] for p in paths])
        else:
            field = self.driver.find_element(By.ID, 'folder' if folder else 'files')
            field.send_keys('\n'.join(paths))
        done = lambda: (self.js('return document.body.dataset.state') == 'done' and
                        int(self.js('return document.body.dataset.runs || 0')) > runs)
        while watch and not done():
            watch()
        self.wait_for(done, 120)

    def fetch(self, selector):
        """The blobs behind the links, by the path the page names them."""
        found = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            Promise.all(Array.from(document.querySelectorAll(arguments[0]), async (a) => {
              const blob = await (await fetch(a.href)).blob();
              const url = await new Promise((ok) => {
                const reader = new FileReader();
                reader.onload = () => ok(reader.result);
                reader.readAsDataURL(blob);
              });
              return [a.dataset.path || a.download, url.slice(url.indexOf(',') + 1)];
            })).then(done);""", selector)
        return {path: base64.b64decode(data) for path, data in found}

    def outputs(self):
        return self.fetch('#result-list a[data-path]')

    def archive(self):
        return self.fetch('#download-all:not([hidden])')

    def preview(self):
        """The lines that the page shows of the chosen result, each with its mark."""
        return self.js("""return Array.from(document.querySelectorAll('#preview-lines li'),
                                         (li) => [li.textContent, li.classList.contains('changed')]);""")

    def messages(self):
        return self.driver.find_element(By.ID, 'result-list').text


def check_view(page, output, way, encoding):
    """The view is the output read in its own encoding, and a replaced preamble is marked
    where the input's own lines are not."""
    shown = page.preview()
    text = (output.decode('utf-8').split('\n') if encoding == 'utf8' else
            output.decode('cp866').split('\r\n'))[:-1]
    check([t for t, _ in shown] == text, f'the view shows cyrout\'s {encoding} output as it is',
          next((f'{a!r} vs {b!r}' for (a, _), b in zip(shown, text) if a != b), len(shown)))
    if way == 'replace':
        marks = dict(shown)
        first = text[0]
        check(marks.get(first) is True and marks.get('\\begin{document}') is False,
              f'the view marks the new preamble, not the lines kept ({encoding})', shown[:3])


def test_examples(page, root):
    """Each bundled paper in both ways, and the letter, one at a time; then all the papers
    at once as a folder, and two letters whose outputs would take one name."""
    papers = sorted(f for f in os.listdir(EXAMPLES) if f.endswith('.tex'))
    for encoding, options in ENCODINGS.items():
        for way in WAYS:
            for paper in papers:
                path = os.path.join(EXAMPLES, paper)
                page.choose('cyrout', way, encoding)
                page.convert([path])
                _, _, want, _ = native('cyrout', way, path, root, options)
                got = page.outputs()
                check(got == want, f'cyrout {paper} ({way}, {encoding}) as the native program',
                      first_difference(got.get('output.tex', b''), want.get('output.tex', b'')))
                check('read as SW\'s codes (CP1251)' in page.messages(),
                      f'cyrout {paper} ({way}, {encoding}): the page says which reading was taken')
                if paper == 'sample.tex':
                    check_view(page, want['output.tex'], way, encoding)
    # A paper saved in UTF-8: cyrout reads it as such by itself, in either output encoding.
    paper = os.path.join(root, 'paper-utf8.tex')
    with open(paper, 'wb') as f:
        f.write(open(os.path.join(EXAMPLES, 'sample.tex'), 'rb').read().decode('cp1251').encode('utf-8'))
    for encoding, options in ENCODINGS.items():
        page.choose('cyrout', 'replace', encoding)
        page.convert([paper])
        _, _, want, _ = native('cyrout', 'replace', paper, root, options)
        got = page.outputs()
        check(got == want, f'cyrout on a UTF-8 paper ({encoding}) as the native program',
              first_difference(got.get('output.tex', b''), want.get('output.tex', b'')))
        check('read as UTF-8' in page.messages(), f'cyrout on a UTF-8 paper ({encoding}): read as UTF-8',
              page.messages())
    page.choose('cyrout')
    letter = os.path.join(EXAMPLES, 'letter.txt')
    # The letter in UTF-8, as today's editors save it: cyrin reads it as such by itself.
    utf8_letter = os.path.join(root, 'letter-utf8.txt')
    with open(utf8_letter, 'wb') as f:
        f.write(open(letter, 'rb').read().decode('cp866').encode('utf-8'))
    for path, reading in ((utf8_letter, 'read as UTF-8'), (letter, 'read as a DOS text (CP866)')):
        _, _, want, _ = native('cyrin', 'keep', path, root)
        page.choose('cyrin')
        page.convert([path])
        name = os.path.basename(path)
        check(page.outputs() == want, f'cyrin {name} as the native program', sorted(page.outputs()))
        check(reading in page.messages(), f'cyrin {name}: the page says it was {reading}', page.messages())
    _, _, want, _ = native('cyrin', 'keep', letter, root)
    for drop in (False, True):
        page.choose('cyrin')
        page.convert([letter], drop=drop)
        check(page.outputs() == want, 'cyrin letter.txt as the native program' + (', dropped' if drop else ''))
    check(not page.driver.find_element(By.ID, 'download-all').is_displayed(),
          'one result: no archive offered')
    # Read back as SW shows it, cyrin's output is the letter itself: no line marked.
    shown = page.preview()
    letter_text = open(letter, 'rb').read().decode('cp866').split('\r\n')
    check([t for t, _ in shown] == letter_text[:len(shown)] and len(shown) >= 20 and
          not any(m for _, m in shown), 'the view reads the SW codes back to the letter', shown[:3])

    book = os.path.join(root, 'book')
    os.makedirs(os.path.join(book, 'chapters'))
    for paper in papers:
        shutil.copy(os.path.join(EXAMPLES, paper),
                    os.path.join(book, 'chapters' if paper == 'chapter.tex' else '', paper))
    page.choose('cyrout', 'replace')
    page.convert([book], folder=True)
    archive = page.archive()
    check(list(archive) == ['book.zip'], 'a folder gives one archive named for it', list(archive))
    entries = zipfile.ZipFile(io.BytesIO(archive.get('book.zip', b'')))
    check(entries.testzip() is None, 'the archive\'s checksums hold')
    names = sorted(entries.namelist())
    want_names = sorted('book/' + ('chapters/' if p == 'chapter.tex' else '') + p for p in papers)
    check(names == want_names, 'the archive holds each paper under its own path', names)
    for name in names:
        _, _, want, _ = native('cyrout', 'replace', os.path.join(root, name), root)
        check(entries.read(name) == want['output.tex'], f'{name} in the archive as the native program')

    letters = os.path.join(root, 'letters')
    os.makedirs(letters)
    for name in ('letter1.txt', 'letter2.txt'):
        with open(os.path.join(letters, name), 'wb') as f:
            f.write(open(letter, 'rb').read() + name.encode() + b'\r\n')
    page.choose('cyrin')
    page.convert([os.path.join(letters, n) for n in ('letter1.txt', 'letter2.txt')])
    got = page.outputs()
    check(sorted(got) == ['lettersw (2).txt', 'lettersw.txt'],
          'two letters of one output name: the second renamed', sorted(got))
    for name, out in (('letter1.txt', 'lettersw.txt'), ('letter2.txt', 'lettersw (2).txt')):
        _, _, want, _ = native('cyrin', 'keep', os.path.join(letters, name), root)
        check(got.get(out) == want['lettersw.txt'], f'{name} as {out}, as the native program')
    check('lettersw (2).txt' in page.messages(), 'the page says which result it renamed')


def native_book(folder, way, options):
    """cyrout --book run natively as the page runs it: the book's folder under in/, DIR of
    the folder's name under out/; gives every file under out/, by its path there."""
    work = tempfile.mkdtemp(dir=os.path.dirname(folder))
    name = os.path.basename(folder)
    shutil.copytree(folder, os.path.join(work, 'in', name))
    os.makedirs(os.path.join(work, 'out'))
    # The book leaves out ../outside, which exits with 20.
    run = subprocess.run([CYROUT] + options + ['--book', os.path.join(work, 'out', name),
                                               os.path.join(work, 'in', name, 'master.tex')] + WAYS[way],
                         cwd=os.path.join(work, 'out'), stdin=subprocess.DEVNULL, capture_output=True)
    check(run.returncode == 20, 'the native book exits with 20 for the file it left out', run.returncode)
    files = {}
    for dirpath, _, names in os.walk(os.path.join(work, 'out')):
        for n in names:
            full = os.path.join(dirpath, n)
            files[os.path.relpath(full, os.path.join(work, 'out'))] = open(full, 'rb').read()
    return files


def test_book(page, root):
    """A book's folder through the page in each encoding and way: one archive, named for the
    folder, whose entries are the files that cyrout --book writes, byte for byte (support
    files, figures and the book's own list included); the reference that the book does not
    follow said in words; and the same book chosen as files rather than a folder."""
    folder = os.path.join(root, 'thesis')
    shutil.copytree(BOOK, folder)
    sources = {os.path.relpath(os.path.join(d, n), folder): open(os.path.join(d, n), 'rb').read()
               for d, _, names in os.walk(folder) for n in names}
    for encoding, options in ENCODINGS.items():
        for way in WAYS:
            page.choose('cyrout', way, encoding)
            page.convert([folder], folder=True)
            want = native_book(folder, way, options)
            archive = page.archive()
            what = f'the book ({way}, {encoding})'
            check(list(archive) == ['thesis.zip'], f'{what}: one archive named for the folder', list(archive))
            entries = zipfile.ZipFile(io.BytesIO(archive.get('thesis.zip', b'')))
            got = {n: entries.read(n) for n in entries.namelist()}
            check(sorted(got) == sorted(want), f'{what}: the archive holds what cyrout --book writes',
                  sorted(set(got) ^ set(want)))
            differ = [n for n in want if n in got and got[n] != want[n]]
            check(not differ, f'{what}: each entry as the native program wrote it', differ)
            check(any(n.endswith('.sty') for n in got) and 'thesis/fig/graph.png' in got,
                  f'{what}: support files and figures are in it', sorted(got))
            # The view is the master's result, marked against the master.
            check_view(page, want.get('thesis/master.tex', b''), way, encoding)
            text = page.messages()
            check('Not followed: \\input{../outside}: the path leaves the book\'s folder' in text and
                  'TeX support files put into the book' in text,
                  f'{what}: the page says what the book did not follow, and why', text)
    # Chosen as files: the same book, in an archive named for its master.
    page.choose('cyrout', 'keep', 'utf8')
    paths = [os.path.join(d, n) for d, _, names in os.walk(folder) for n in names]
    page.convert(paths)
    archive = page.archive()
    entries = zipfile.ZipFile(io.BytesIO(archive.get('master.zip', b'PK\5\6' + bytes(18))))
    check('master/master.tex' in entries.namelist(), 'a book chosen as files: its archive is named for the master',
          list(archive))
    check({os.path.relpath(os.path.join(d, n), folder): open(os.path.join(d, n), 'rb').read()
           for d, _, names in os.walk(folder) for n in names} == sources, 'the book\'s sources are unchanged')
    # In Russian, the reasons are the program's own words.
    page.driver.find_element(By.CSS_SELECTOR, '[data-language=ru]').click()
    check('Не прочитан \\input{../outside}: путь выходит из папки книги' in page.messages(),
          'the refusal in Russian', page.messages())
    page.driver.find_element(By.CSS_SELECTOR, '[data-language=en]').click()


# Inputs that are not a paper, with the words the page must say about each (in English).
ODD_CASES = [
    # name           program  way        made by           words in the page
    ('picture.png', 'cyrout', 'keep', 'png', ['0x1A', 'line 2, offset 6', 'converted']),
    ('empty.tex', 'cyrout', 'replace', 'empty', ['The file is empty', 'converted']),
    ('empty.txt', 'cyrin', 'keep', 'empty', ['The file is empty', 'converted']),
    ('long.tex', 'cyrout', 'replace', 'long', ['longer than 65535 bytes', 'No line \\begin{document}']),
    ('Письмо другу.txt', 'cyrin', 'keep', 'letter', ['Письмоsw.txt', 'converted']),
    ('lettersw.txt', 'cyrin', 'keep', 'letter',
     ['stopped while creating the output file', 'the input\'s own name', 'Exit code 5']),
]


def make_input(kind, path):
    data = {
        'png': lambda: open(os.path.join(EXAMPLES, 'packages-graph.png'), 'rb').read(),
        'empty': lambda: b'',
        'long': lambda: b'x' * 100000 + b'\r\n' + b'\xcf\xf0\xe8\xe2\xe5\xf2\r\n',
        'letter': lambda: open(os.path.join(EXAMPLES, 'letter.txt'), 'rb').read(),
    }[kind]()
    with open(path, 'wb') as f:
        f.write(data)


def test_odd_inputs(page, root):
    for name, program, way, kind, words in ODD_CASES:
        path = os.path.join(root, name)
        make_input(kind, path)
        page.choose(program, way)
        page.convert([path])
        code, stdout, want, _ = native(program, way, path, root)
        got = page.outputs()
        check(got == want, f'{program} {name}: the files of the native program', sorted(got))
        text = page.messages()
        missing = [w for w in words if w not in text]
        check(not missing, f'{program} {name}: the page says what happened', f'{missing} not in {text!r}')
        if code:
            report = stdout.decode().strip()
            check(report in text, f'{program} {name}: the report as the program wrote it', report)


def test_missing_input(page, root):
    """The page cannot lose an input, so the open's failure is driven through the page's
    own run of a job: the report, the exit code and the words."""
    answer = page.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        runJob({program: 'cyrout', args: ['/in/missing.tex'], files: []}).then((a) => done({
          code: a.code, stdout: Array.from(a.stdout), outputs: a.outputs.length,
          words: plainWords({program: 'cyrout', label: 'missing.tex', answer: a})}));""")
    run = subprocess.run([CYROUT, 'missing.tex'], cwd=root, stdin=subprocess.DEVNULL,
                         capture_output=True)
    check((answer['code'], bytes(answer['stdout']), answer['outputs']) ==
          (run.returncode, run.stdout, 0), 'a missing input: exit code and report as native',
          f"{answer['code']} {bytes(answer['stdout'])!r} vs {run.returncode} {run.stdout!r}")
    check(answer['words'] == 'cyrout stopped while opening the input file missing.tex: '
          'file not found. Exit code 2.', 'a missing input in words', answer['words'])


def test_big_file(page, root):
    """20 MB: the native program's bytes, a page that answers meanwhile, and the times."""
    path = os.path.join(root, 'big.tex')
    sample = open(os.path.join(EXAMPLES, 'sample.tex'), 'rb').read()
    with open(path, 'wb') as f:
        f.write(sample * (20 * 1024 * 1024 // len(sample) + 1))
    page.choose('cyrout', 'replace')
    slowest = [0.0]
    seen = set()

    def watch():
        start = time.perf_counter()
        seen.add(page.js("return document.getElementById('status-text').textContent"))
        slowest[0] = max(slowest[0], time.perf_counter() - start)
        time.sleep(0.05)
    start = time.perf_counter()
    page.convert([path], watch=watch)
    page_seconds = time.perf_counter() - start
    ms = page.js('return results[0].answer.ms')
    _, _, want, native_seconds = native('cyrout', 'replace', path, root)
    got = page.outputs()
    check(got == want, 'a 20 MB paper as the native program',
          first_difference(got.get('output.tex', b''), want.get('output.tex', b'')))
    check(slowest[0] < 0.5, 'the page answers while it converts', f'{slowest[0]:.2f} s')
    counts = [t for t in seen if re.fullmatch(r'File 1 of 1: big\.tex, line [1-9]\d* of \d+', t)]
    check(counts, 'the page shows the line count as it converts', seen)
    print(f'time   20 MB paper: page {page_seconds:.2f} s from choosing the file to the result shown, '
          f'of which the program {ms["start"] + ms["run"]:.0f} ms; native {native_seconds:.2f} s')


def test_times(page, root):
    """The largest bundled paper, in the worker (the module's start and the run apart)
    against the native program."""
    papers = [os.path.join(EXAMPLES, f) for f in os.listdir(EXAMPLES) if f.endswith('.tex')]
    largest = max(papers, key=os.path.getsize)
    data = list(open(largest, 'rb').read())
    runs = [page.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        runJob({program: 'cyrout', args: ['/in/p.tex', arguments[1]],
                files: [{path: 'p.tex', bytes: new Uint8Array(arguments[0])}]}).then((a) => done(a.ms));""",
        data, STYLE) for _ in range(5)]
    best = min(runs, key=lambda m: m['start'] + m['run'])
    native_runs = [native('cyrout', 'replace', largest, root)[3] for _ in range(5)]
    print(f'time   {os.path.basename(largest)} ({len(data)} bytes): page {best["start"]:.1f} ms to '
          f'start the program + {best["run"]:.1f} ms to convert; native {min(native_runs) * 1000:.1f} ms '
          'for the whole process')


def test_static_host(page, root):
    """The same page from a web server of its own (any static host): a paper converts,
    and nothing is asked of any other place."""
    handler = functools.partial(QuietHandler, directory=SITE)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    origin = f'http://127.0.0.1:{server.server_address[1]}/'
    try:
        page.logs()
        page.requests.clear()
        page.open(origin + 'index.html')
        path = os.path.join(EXAMPLES, 'sample.tex')
        page.choose('cyrout', 'replace')
        page.convert([path])
        _, _, want, _ = native('cyrout', 'replace', path, root)
        check(page.outputs() == want, 'from a web server: sample.tex as the native program')
        page.logs()
        outside = [u for u in page.requests if not u.startswith((origin, 'data:', 'blob:'))]
        check(page.requests and not outside, 'from a web server: no request beyond its own files',
              outside or 'no request seen at all')
        page.requests.clear()
    finally:
        server.shutdown()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    root = tempfile.mkdtemp(prefix='cyr-web-')
    page = Page(os.path.join(root, 'profile'))
    try:
        page.open()
        check(page.js('return document.documentElement.lang') == 'ru' and
              'SW' in page.driver.title, 'the page opens in Russian')
        page.driver.find_element(By.CSS_SELECTOR, '[data-language=en]').click()
        check(page.driver.find_element(By.TAG_NAME, 'h1').text == 'Russian text out of SW and into it',
              'the language switch gives English')
        check(not page.js("return document.querySelector('[name=encoding][value=utf8]').disabled") and
              page.js("return document.getElementById('utf8-note').hidden"),
              'UTF-8 is offered, as cyrout takes --utf8')
        style = lambda: page.js("return document.getElementById('way').style.value")
        page.driver.find_element(By.CSS_SELECTOR, '[name=encoding][value=utf8]').click()
        utf8_style = style()
        page.driver.find_element(By.CSS_SELECTOR, '[name=encoding][value=cp866]').click()
        check(utf8_style == '[12pt]{article}' and style() == STYLE,
              'the style offered follows the output', [utf8_style, style()])
        for test in (test_examples, test_book, test_odd_inputs, test_missing_input, test_big_file, test_times):
            try:
                test(page, root)
            except Exception as e:  # the others still run: one fault, one report each
                check(False, test.__name__, f'{type(e).__name__}: {e}')
            page.logs()
        outside = [u for u in page.requests if not u.startswith(('file:', 'data:', 'blob:'))]
        check(page.requests and not outside, 'no request beyond file:, data: and blob:',
              outside or 'no request seen at all')
        test_static_host(page, root)
        errors = [e for e in page.console if e['level'] in ('SEVERE', 'WARNING')]
        check(not errors, 'no error in the console', errors)
    finally:
        page.driver.quit()
        shutil.rmtree(root, ignore_errors=True)
    if failures:
        print(f'{len(failures)} check(s) failed')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
