#!/usr/bin/python3
"""The page of web/ in headless Chromium, driven through chromedriver: every result the
page gives must be byte for byte what the native program gives for the same input and
parameters, with the same exit code, under the name a user expects, and the page must say
in words what the program met on the way, and what a file that is not a paper is. Also:
the result in view, downloads that hold what the settings say, archives whose names stay
in their folder, no console error, no request beyond file:, data: and blob:, and a page
that answers while a 20 MB file converts. Screenshots of the start, a result and an error
go to BUILD/screenshots (1280 x 900), BUILD being SITE's folder.

    page_test.py SITE CYROUT CYRIN EXAMPLES BOOK TEX

SITE is the folder that scripts/web builds; CYROUT and CYRIN the native programs; BOOK a
book's folder whose master is master.tex; TEX the TeX support files that a paper's archive
carries.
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
from selenium.webdriver.common.keys import Keys

SITE, CYROUT, CYRIN, EXAMPLES, BOOK, TEX = (os.path.abspath(a) for a in sys.argv[1:7])
SHOTS = os.path.join(os.path.dirname(SITE), 'screenshots')
NATIVE = {'cyrout': CYROUT, 'cyrin': CYRIN}
STYLE = '[12pt,cyr866]{article}'
# cyrout's two ways as the page offers them, and the parameters they stand for; its two
# output encodings, and the options they stand for.
WAYS = {'keep': ['?', 'y'], 'replace': [STYLE]}
ENCODINGS = {'cp866': [], 'utf8': ['--utf8']}
# The TeX support files, by name, that an archive of papers carries beside them.
SUPPORT = {n: open(os.path.join(TEX, n), 'rb').read() for n in os.listdir(TEX)
           if n.endswith(('.sty', '.cls', '.tex'))}
VIEWPORT = (1280, 900)

failures = []


def check(ok, what, detail=''):
    detail = str(detail)
    detail = detail if len(detail) <= 600 else detail[:600] + '...'
    print(('ok   ' if ok else 'FAIL ') + what + (f': {detail}' if detail and not ok else ''))
    if not ok:
        failures.append(what)


def first_difference(a, b):
    n = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
    return f'{len(a)} vs {len(b)} bytes, first difference at {n}: {a[n:n + 16]!r} vs {b[n:n + 16]!r}'


def native(program, way, path, root, options=(), style=None):
    """Runs the native program as the page's worker does: the input under in/, the run in
    out/; gives the exit code, standard output and every file the run wrote, by the path
    the page names it: cyrout's output.tex by its paper's name."""
    work = tempfile.mkdtemp(dir=root)
    src = os.path.join(work, 'in', os.path.basename(path))
    os.makedirs(os.path.dirname(src))
    os.makedirs(os.path.join(work, 'out'))
    shutil.copy(path, src)
    ways = [style] if style else WAYS[way]
    args = list(options) + [src] + (ways if program == 'cyrout' else [])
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
                    outputs[os.path.basename(path) if name == 'output.tex' else name] = open(full, 'rb').read()
    return run.returncode, run.stdout, outputs, seconds


def clean_name(name):
    """True for an archive entry that unpacks inside the archive's folder."""
    parts = name.split('/')
    return not name.startswith('/') and '\\' not in name and all(p not in ('', '.', '..') for p in parts)


class Page:
    def __init__(self, root):
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
        for arg in ('--headless=new', '--disable-gpu', '--no-first-run',
                    '--disable-background-networking', '--disable-component-update',
                    '--disable-sync', '--user-data-dir=' + os.path.join(root, 'profile')):
            options.add_argument(arg)
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL', 'performance': 'ALL'})
        self.driver = webdriver.Chrome(service=Service(shutil.which('chromedriver')),
                                       options=options)
        self.driver.set_script_timeout(120)
        width, height = VIEWPORT
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                    {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
        self.downloads = os.path.join(root, 'downloads')
        os.makedirs(self.downloads)
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                    {'behavior': 'allow', 'downloadPath': self.downloads})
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

    def language(self, language):
        self.driver.find_element(By.CSS_SELECTOR, f'[data-language={language}]').click()

    def screenshot(self, name):
        """The page as it is, in Russian, as the user it is for sees it: the language
        switched by a script, which leaves the page where it is scrolled."""
        os.makedirs(SHOTS, exist_ok=True)
        switch = "document.querySelector(`[data-language=${arguments[0]}]`).click()"
        english = self.js('return document.documentElement.lang') == 'en'
        if english:
            self.js(switch, 'ru')
        self.driver.save_screenshot(os.path.join(SHOTS, name + '.png'))
        if english:
            self.js(switch, 'en')

    def choose(self, program, way='keep', encoding='utf8', style=STYLE):
        """Sets the choices as a user's clicks would, without starting a run over the
        files already there."""
        self.js("""const form = document.getElementById('way');
                   form.querySelector(`[name=program][value=${arguments[0]}]`).checked = true;
                   form.querySelector(`[name=preamble][value=${arguments[1]}]`).checked = true;
                   form.querySelector(`[name=encoding][value=${arguments[3]}]`).checked = true;
                   form.style.value = arguments[2];
                   document.body.classList.toggle('cyrin', arguments[0] === 'cyrin');""",
                program, way, style, encoding)

    def runs(self):
        return int(self.js('return document.body.dataset.runs || 0'))

    def settle(self, runs, watch=None):
        """Waits for a run after the given count of runs, and the page at rest."""
        done = lambda: self.js('return document.body.dataset.state') == 'done' and self.runs() > runs
        while watch and not done():
            watch()
        self.wait_for(done, 120)

    def convert(self, paths, folder=False, watch=None, drop=None):
        """Gives the page files: chosen (or a folder), or dropped, drop being [(name,
        bytes)], the names as the File objects of a drop have them."""
        runs = self.runs()
        if drop is not None:
            self.js("""const files = new DataTransfer();
                       for (const [name, bytes] of arguments[0])
                         files.items.add(new File([new Uint8Array(bytes)], name));
                       document.getElementById('drop').dispatchEvent(
                           new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));""",
                    [[name, list(data)] for name, data in drop])
        else:
            field = self.driver.find_element(By.ID, 'folder' if folder else 'files')
            field.send_keys('\n'.join(paths))
        self.settle(runs, watch)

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
        """Each result file the page offers on its own, by its path."""
        return self.fetch('#results a[data-role]:not([data-archive])')

    def archive(self):
        return self.fetch('#results a[data-archive]')

    def entries(self):
        """The archive's entries, by name, as python's zip reader reads them."""
        archive = self.archive()
        if len(archive) != 1:
            return {}
        try:
            with zipfile.ZipFile(io.BytesIO(next(iter(archive.values())))) as z:
                return {n: z.read(n) for n in z.namelist()}
        except zipfile.BadZipFile as e:
            check(False, 'a zip reader opens the archive', e)
            return {}

    def download(self, click):
        """What a click saves, as the browser names it: click is a function that clicks, a
        script run on the page, or the CSS selector of what a user's click hits."""
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        if callable(click):
            click()
        elif click.startswith(('#', 'a', '[')):
            self.driver.find_element(By.CSS_SELECTOR, click).click()
        else:
            self.js(click)
        end = time.time() + 30
        while time.time() < end:
            names = os.listdir(self.downloads)
            if names and not any(n.endswith('.crdownload') for n in names):
                time.sleep(0.2)  # a second download, where a fault made one
                names = sorted(os.listdir(self.downloads))
                return [(n, open(os.path.join(self.downloads, n), 'rb').read()) for n in names]
            time.sleep(0.05)
        return []

    def preview(self):
        """The lines that the page shows of the chosen result, each with its mark."""
        return self.js("""return Array.from(document.querySelectorAll('#preview-lines li'),
                                         (li) => [li.querySelector('.text').textContent,
                                                  li.classList.contains('changed')]);""")

    def messages(self):
        return self.driver.find_element(By.ID, 'results').text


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
        first = next(t for t in text if t)
        check(marks.get(first) is True and marks.get('\\begin{document}') is False,
              f'the view marks the new preamble, not the lines kept ({encoding})', shown[:3])


def support_beside(folder):
    """The support files as an archive holds them beside a paper in folder."""
    return {folder + n: data for n, data in SUPPORT.items()}


def test_examples(page, root):
    """Each bundled paper in both ways and encodings, and the letter, one at a time, each
    under its own name; then all the papers at once as a folder, and two letters whose
    outputs would take one name."""
    papers = sorted(f for f in os.listdir(EXAMPLES) if f.endswith('.tex'))
    for encoding, options in ENCODINGS.items():
        for way in WAYS:
            for paper in papers:
                path = os.path.join(EXAMPLES, paper)
                page.choose('cyrout', way, encoding)
                page.convert([path])
                _, _, want, _ = native('cyrout', way, path, root, options)
                got = page.outputs()
                check(got == want, f'cyrout {paper} ({way}, {encoding}) as the native program, as {paper}',
                      first_difference(got.get(paper, b''), want.get(paper, b'')) if paper in want else sorted(got))
                check('read as SW\'s codes (CP1251)' in page.messages(),
                      f'cyrout {paper} ({way}, {encoding}): the page says which reading was taken')
                if paper == 'sample.tex':
                    check_view(page, want[paper], way, encoding)
                    entries = page.entries()
                    stem = paper[:-4]
                    check(list(page.archive()) == [stem + '.zip'] and
                          entries == {f'{stem}/{paper}': want[paper], **support_beside(stem + '/')},
                          f'cyrout {paper} ({way}, {encoding}): a zip of the paper and the support files',
                          sorted(entries))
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
              first_difference(got.get('paper-utf8.tex', b''), want.get('paper-utf8.tex', b'')))
        check('read as UTF-8' in page.messages(), f'cyrout on a UTF-8 paper ({encoding}): read as UTF-8',
              page.messages())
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
    for drop in (None, [('letter.txt', open(letter, 'rb').read())]):
        page.choose('cyrin')
        page.convert([letter], drop=drop)
        check(page.outputs() == want, 'cyrin letter.txt as the native program' + (', dropped' if drop else ''))
    check(not page.archive(), 'one letter: no archive offered')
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
    check(list(page.archive()) == ['book.zip'], 'a folder gives one archive named for it', list(page.archive()))
    entries = page.entries()
    want_papers = sorted('book/' + ('chapters/' if p == 'chapter.tex' else '') + p for p in papers)
    want_names = sorted(want_papers + list(support_beside('book/')) + list(support_beside('book/chapters/')))
    check(sorted(entries) == want_names, 'the archive holds each paper under its own path, '
          'the support files beside them', sorted(set(entries) ^ set(want_names)))
    for name in want_papers:
        _, _, want, _ = native('cyrout', 'replace', os.path.join(root, name), root, ['--utf8'])
        check(entries.get(name) == want[os.path.basename(name)], f'{name} in the archive as the native program')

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


def test_start(page, root):
    """What a new user sees first: UTF-8 for today's TeX chosen, the paper's own preamble
    kept, each choice explained, in both languages; the style offered follows the output."""
    chosen = page.js("""const form = document.getElementById('way');
                        return [form.program.value, form.encoding.value, form.preamble.value];""")
    check(chosen == ['cyrout', 'utf8', 'keep'], 'the default choice is UTF-8, the preamble kept', chosen)
    text = page.driver.find_element(By.ID, 'way').text
    check(all(w in text for w in ('pdflatex, XeLaTeX, LuaLaTeX', 'CP866', 'SW\'s LaTeX', '--utf8', '? y')),
          'the choices say what each is for, the options shown beside them', text)
    check('TCI' not in page.driver.find_element(By.TAG_NAME, 'body').text, 'the input format is called SW\'s LaTeX')
    style = lambda: page.js("return document.getElementById('way').style.value")
    page.driver.find_element(By.CSS_SELECTOR, '[name=encoding][value=cp866]').click()
    cp866_style = style()
    page.driver.find_element(By.CSS_SELECTOR, '[name=encoding][value=utf8]').click()
    check(cp866_style == STYLE and style() == '[12pt]{article}', 'the style offered follows the output',
          [cp866_style, style()])


def test_texts(page, root):
    """Every text of the page in both languages, and numbers in Russian in their three forms
    (the plural function itself, and a text that uses it)."""
    keys = page.js('return [Object.keys(cyrTexts.ru).sort(), Object.keys(cyrTexts.en).sort()]')
    check(keys[0] == keys[1], 'every text in both languages', sorted(set(keys[0]) ^ set(keys[1])))
    for language in ('ru', 'en'):
        page.language(language)
        empty = page.js("""return Array.from(document.querySelectorAll('[data-t]'))
                                .filter((el) => !el.textContent.trim() || el.textContent === el.dataset.t)
                                .map((el) => el.dataset.t);""")
        check(not empty, f'every element of the page has its text ({language})', empty)
    page.language('en')
    PLURALS = [  # n, Russian, English
        (1, '1 файл', '1 file'), (2, '2 файла', '2 files'), (5, '5 файлов', '5 files'),
        (11, '11 файлов', '11 files'), (21, '21 файл', '21 files'), (22, '22 файла', '22 files'),
        (111, '111 файлов', '111 files'), (0, '0 файлов', '0 files'),
    ]
    for n, ru, en in PLURALS:
        got = page.js("""const n = arguments[0];
                         const forms = [cyrPlural(n, ['файл', 'файла', 'файлов'], 'ru'),
                                        cyrPlural(n, ['file', 'files'], 'en')];
                         cyrLanguage = 'ru';
                         const ru = cyrText('files', {n});
                         cyrLanguage = 'en';
                         return [forms, ru, cyrText('files', {n})];""", n)
        check(got == [[ru.split()[1], en.split()[1]], ru, en], f'the plural of {n}: {ru}, {en}', got)


def test_styles(page, root):
    """The class typed for a standard preamble: as written where it begins with [ or {, a
    bare name in braces, anything else said to be wrong, with nothing to download."""
    path = os.path.join(EXAMPLES, 'sample.tex')
    STYLES = [('[11pt]{report}', '[11pt]{report}'), (' report ', '{report}'), ('12pt report', None)]
    for typed, style in STYLES:
        page.choose('cyrout', 'replace', 'utf8', typed)
        page.convert([path])
        if style:
            _, _, want, _ = native('cyrout', 'replace', path, root, ['--utf8'], style)
            check(page.outputs() == want, f'the style typed as {typed!r}: cyrout given {style}')
        else:
            links = page.js("return document.querySelectorAll('#results a[data-role]').length")
            check(links == 0 and 'A class is written as [options]{class}' in page.messages(),
                  f'the style typed as {typed!r}: said to be wrong, nothing to download', page.messages())


def test_result_in_view(page, root):
    """A paper's result: the page goes to it, its download is on screen and the biggest
    button there, and the next step says how to typeset it."""
    path = os.path.join(EXAMPLES, 'sample.tex')
    page.screenshot('start')
    page.choose('cyrout')
    page.convert([path])
    seen = page.js("""const box = (el) => el.getBoundingClientRect();
                      const main = document.querySelector('#results a[data-role="main"]');
                      const area = (el) => box(el).width * box(el).height;
                      const others = Array.from(document.querySelectorAll('.button, button'))
                                         .filter((b) => b !== main && b.offsetParent);
                      return {top: box(document.getElementById('results')).top, main: [box(main).top, box(main).bottom],
                              height: innerHeight, biggest: others.every((b) => area(b) < area(main)),
                              name: main.download};""")
    check(0 <= seen['top'] < 100, 'the result is scrolled to the top of the window', seen)
    check(0 <= seen['main'][0] and seen['main'][1] <= seen['height'], 'its download is in the window', seen)
    check(seen['biggest'], 'the download is the biggest button on the page', seen)
    next_step = page.driver.find_element(By.ID, 'next').text
    check('upload sample.zip' in next_step and 'xelatex sample.tex' in next_step,
          'the next step: upload the zip, or xelatex in its folder', next_step)
    page.screenshot('result')


def test_downloads(page, root):
    """What the browser saves, by name and bytes: three papers in a row each under its own
    name, a paper's zip, a folder's zip, cyrin's letter."""
    for paper in ('sample.tex', 'quotes.tex', 'report.tex'):
        path = os.path.join(EXAMPLES, paper)
        page.choose('cyrout')
        page.convert([path])
        _, _, want, _ = native('cyrout', 'keep', path, root, ['--utf8'])
        saved = page.download('#results a[data-role="main"]')
        check(saved == [(paper, want[paper])], f'{paper} downloads as {paper}, as the native program',
              [(n, len(b)) for n, b in saved])
    saved = page.download('#results a[data-role="zip"]')
    check([n for n, _ in saved] == ['report.zip'], 'a paper\'s zip downloads under the paper\'s name',
          [n for n, _ in saved])
    letter = os.path.join(EXAMPLES, 'letter.txt')
    page.choose('cyrin')
    page.convert([letter])
    _, _, want, _ = native('cyrin', 'keep', letter, root)
    saved = page.download('#results a[data-role="main"]')
    check(saved == sorted(want.items()), 'a letter downloads as cyrin names it', [n for n, _ in saved])


def test_edit_then_click(page, root):
    """A download clicked while a change of a setting converts again gives the result of
    the new settings, once, never the old one nor an empty file: a radio changed and the
    download clicked at once, a style typed and clicked before the pause that takes it,
    and a style typed and the download clicked as a user does (the field left on the
    button's press). The paper is large enough that each run takes a while."""
    path = os.path.join(root, 'large.tex')
    sample = open(os.path.join(EXAMPLES, 'sample.tex'), 'rb').read()
    with open(path, 'wb') as f:
        f.write(sample * (6 * 1024 * 1024 // len(sample)))
    page.choose('cyrout', 'replace', 'utf8', '[12pt]{article}')
    page.convert([path])
    main = "document.querySelector('#results a[data-role=\"main\"]').click();"
    where = "JSON.stringify(document.querySelector('#results a[data-role=\"main\"]').getBoundingClientRect())"
    CASES = [  # what, the script or the typing, the settings it makes (encoding, style)
        # CP866 offers its own style in place of UTF-8's. Where the download stands as the
        # run begins, and before, is kept for the check below.
        ('a radio changed', f"window.before = {where};"
                            "document.querySelector('[name=encoding][value=cp866]').click();"
                            f"window.after = {where};" + main,
         ([], STYLE)),
        ('a style typed', """const style = document.getElementById('way').style;
                             style.value = '[11pt]{report}';
                             style.dispatchEvent(new Event('input', {bubbles: true}));""" + main,
         ([], '[11pt]{report}')),
        ('a style typed and left', '[10pt]{book}', ([], '[10pt]{book}')),
    ]
    for what, action, (options, style) in CASES:
        if action.startswith('['):
            field = page.driver.find_element(By.CSS_SELECTOR, 'input[name=style]')
            field.send_keys(Keys.CONTROL + 'a')  # a modifier holds to the end of one call
            field.send_keys(action)
            saved = page.download('#results a[data-role="main"]')
        else:
            saved = page.download(action)
        _, _, want, _ = native('cyrout', 'replace', path, root, options, style)
        check(saved == [('large.tex', want['large.tex'])], f'{what}, then the download clicked: the new result',
              [(n, len(b)) for n, b in saved] + ['want', len(want['large.tex'])])
        page.wait_for(lambda: page.js('return document.body.dataset.state') == 'done', 60)
        if what == 'a radio changed':
            moved = page.js('return [window.before, window.after]')
            check(moved[0] == moved[1], 'a run that begins moves no download: a click\'s press and release '
                  'find the same element', moved)
    # The results drawn anew between a click's press and its release: the click still
    # lands on the download, whose element the new drawing keeps.
    box = page.js(f"return JSON.parse({where})")
    x, y = box['x'] + box['width'] / 2, box['y'] + box['height'] / 2
    mouse = lambda kind: page.driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
        'type': kind, 'x': x, 'y': y, 'button': 'left', 'buttons': 1, 'clickCount': 1})

    def click():
        mouse('mousePressed')
        page.js('showResults()')
        mouse('mouseReleased')
    saved = page.download(click)
    _, _, want, _ = native('cyrout', 'replace', path, root, [], '[10pt]{book}')
    check(saved == [('large.tex', want['large.tex'])], 'the results drawn anew between a click\'s press and '
          'release: the click downloads', [(n, len(b)) for n, b in saved])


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
            # The view is the master's result, marked against the master; a tab opens each
            # of the book's texts.
            check_view(page, want.get('thesis/master.tex', b''), way, encoding)
            tabs = page.js("return Array.from(document.querySelectorAll('#preview-files button'), (b) => b.dataset.path)")
            texts = [n for n in want if n.endswith('.tex') and os.path.basename(n) not in SUPPORT]
            check(tabs and tabs[0] == 'thesis/master.tex' and sorted(tabs) == sorted(texts),
                  f'{what}: a tab for each of the book\'s texts, the master first', tabs)
            for tab in tabs[1:]:
                page.driver.find_element(By.CSS_SELECTOR, f'#preview-files button[data-path="{tab}"]').click()
                shown = [t for t, _ in page.preview()]
                data = want.get(tab, b'')
                lines = (data.decode('utf-8').split('\n') if encoding == 'utf8' else data.decode('cp866').split('\r\n'))[:-1]
                check(shown == lines, f'{what}: the tab of {tab} shows it', shown[:3])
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


def make_input(kind, path):
    sample = lambda: open(os.path.join(EXAMPLES, 'sample.tex'), 'rb').read()
    letter = lambda: open(os.path.join(EXAMPLES, 'letter.txt'), 'rb').read()
    data = {
        'png': lambda: open(os.path.join(EXAMPLES, 'packages-graph.png'), 'rb').read(),
        'empty': lambda: b'',
        'blank': lambda: b'\r\n  \r\n\x1a',
        'zeros': lambda: b'\\documentclass{article}\r\n' + bytes(64) + b'\r\n',
        'zip': lambda: b'PK\x03\x04' + bytes(26) + b'paper.tex',
        'converted': lambda: subprocess.run([CYROUT, '-q', '--utf8', '-o', '-', os.path.join(EXAMPLES, 'sample.tex'),
                                             '[12pt]{article}'], capture_output=True, check=True).stdout,
        'sample': sample,
        'long': lambda: b'x' * 100000 + b'\r\n' + b'\xcf\xf0\xe8\xe2\xe5\xf2\r\n',
        'letter': letter,
    }[kind]()
    with open(path, 'wb') as f:
        f.write(data)


# Inputs that are not texts for the program: never run, never called converted, no
# download; the words of what the file is and what to do instead. Where the page only
# judges by the letters, "Convert it anyway" runs the program as the native one runs.
NOT_TEXTS = [
    # name              program   made by      words in the page (English)                 anyway
    ('picture.png',     'cyrout', 'png',       ['is a picture, not a paper saved by SW', 'Choose the paper\'s .tex file'], False),
    ('empty.tex',       'cyrout', 'empty',     ['is empty: there is nothing to', 'save it first'], False),
    ('blank.txt',       'cyrin',  'blank',     ['is empty: there is nothing to'], False),
    ('zeros.tex',       'cyrout', 'zeros',     ['is not a text'], False),
    ('paper.zip',       'cyrout', 'zip',       ['is an archive', 'Unpack it and choose the folder'], False),
    ('output.tex',      'cyrout', 'converted', ['is converted already', 'choose the paper that SW saved'], True),
    ('letter.tex',      'cyrout', 'letter',    ['is a DOS text in CP866', 'A DOS text to SW'], True),
    ('paper.txt',       'cyrin',  'sample',    ['is a paper saved by SW, not a DOS text', 'An SW paper to LaTeX'], True),
]

# Inputs that are run: their words, and for a stop, the program's report one click away
# with the user's names in it, and no raw report in the page's own words.
RUN_CASES = [
    # name                program   way        made by   words in the page
    ('long.tex',          'cyrout', 'replace', 'long',   ['longer than 65535 bytes', 'No line \\begin{document}']),
    ('Письмо другу.txt',  'cyrin',  'keep',    'letter', ['in SW\'s codes now']),
    ('lettersw.txt',      'cyrin',  'keep',    'letter', ['cyrin stopped while creating the output file: it would have the '
                                                          'input\'s own name', 'Rename the file and choose it again']),
]


def test_odd_inputs(page, root):
    for name, program, kind, words, anyway in NOT_TEXTS:
        path = os.path.join(root, name)
        make_input(kind, path)
        page.choose(program, 'keep')
        page.convert([path])
        text = page.messages()
        missing = [w for w in words if w not in text]
        check(not missing, f'{program} {name}: the page says what it is and what to do', f'{missing} not in {text!r}')
        links = page.js("return document.querySelectorAll('#results a[data-role]').length")
        # A file that may be a paper after all is named for what it looks like; the others
        # never meet the word.
        called = page.js("return document.querySelector('#headline').textContent")
        check(links == 0 and not called.startswith(('The paper', 'The text')) and
              (anyway or 'converted' not in text), f'{program} {name}: not run, no download, never called converted', text)
        if kind == 'png':
            page.screenshot('error')
        button = page.driver.find_elements(By.CSS_SELECTOR, 'button.anyway')
        check(bool(button) == anyway, f'{program} {name}: ' + ('the page may be wrong: convert it anyway'
                                                              if anyway else 'nothing to convert anyway'))
        if anyway and button:
            runs = page.runs()
            button[0].click()
            page.settle(runs)
            _, _, want, _ = native(program, 'keep', path, root, ['--utf8'] if program == 'cyrout' else [])
            check(page.outputs() == want, f'{program} {name}, converted anyway, as the native program',
                  sorted(page.outputs()))
    for name, program, way, kind, words in RUN_CASES:
        path = os.path.join(root, name)
        make_input(kind, path)
        page.choose(program, way)
        page.convert([path])
        code, stdout, want, _ = native(program, way, path, root, ['--utf8'] if program == 'cyrout' else [])
        got = page.outputs()
        check(got == want, f'{program} {name}: the files of the native program', sorted(got))
        text = page.messages()
        missing = [w for w in words if w not in text]
        check(not missing, f'{program} {name}: the page says what happened', f'{missing} not in {text!r}')
        if code:
            report = page.js("return document.querySelector('details.report pre').textContent")
            shown = page.js("return document.querySelector('details.report').open")
            check(stdout.decode().strip() in report and f"cannot create '{name}'" in report and
                  '/in/' not in report, f'{program} {name}: the program\'s report, with the user\'s names', report)
            check(not shown and 'Runtime error' not in text and '/in/' not in text,
                  f'{program} {name}: the report one click away, not in the page\'s words', text)


def sw_paper(*body):
    """A paper as SW saves it, in SW's codes with CR LF, around the given lines."""
    lines = ['\\documentclass{article}', '\\begin{document}', *body, '\\end{document}', '']
    return '\r\n'.join(lines).encode('cp1251')


# A paper's lines whose letters and markup change, and the lines of its output marked.
CHANGING = ['\\section*{\\`A\\\'\\i \\\'\\i \\^\\i \\`o\\`a\\"o\\`e\\"y}',
            'Обычная строка текста.',
            '\\QTR{userB}{Keywords} и слова.',
            'Еще одна обычная строка.']
CHANGED = ['\\section*{Аннотация}', '{Keywords} и слова.']
# The line that cyrout writes before \begin{document} of a Russian paper without SW's
# macro-file line: the program's own, marked too, with no original.
SUPPORT_LINE = '\\def\\cyrlanguage{russian}\\input{tcilatex-utf8}'

# Papers for the view's marks: (what, the paper's body, the lines of the output marked).
MARKS = [
    # SW's banner of %s runs on into the next line, its macro comments do not: the comment
    # is more than the %s that end it.
    ('only re-wrapped and joined',
     ['%' * 60,
      'Задачи теплопроводности для тонких тел встречаются в расчетах теплообменников, охлаждающих ребер '
      'и нагревательных элементов; во многих из них поперечным распределением температуры можно пренебречь.',
      'Мы рассматриваем именно такую модель. Ее преимущество в том, ?`то реше%',
      'ние удается выписать явно.',
      '%TCIMACRO{\\QSubDoc{Приложение}{\\input{appendix}}}%',
      '%BeginExpansion'], []),
    ('whose letters and markup change', CHANGING, CHANGED),
    # No word is found once in it: its copies anchor each other.
    ('that repeats itself', CHANGING * 300, CHANGED * 300),
]


def test_marks(page, root):
    """The view marks the lines whose text changed, not those only joined or wrapped anew,
    and shows a marked line's original on a click."""
    for what, body, marked in MARKS:
        path = os.path.join(root, 'marks.tex')
        with open(path, 'wb') as f:
            f.write(sw_paper(*body))
        page.choose('cyrout', 'keep', 'utf8')
        page.convert([path])
        _, _, want, _ = native('cyrout', 'keep', path, root, ['--utf8'])
        shown = page.preview()
        out = want['marks.tex'].decode('utf-8').split('\n')[:-1]
        check([t for t, _ in shown] == out, f'a paper {what}: the view shows the output', shown)
        marks = [t for t, m in shown if m]
        check(marks[:1] == [SUPPORT_LINE], f'a paper {what}: the support line marked', marks)
        check(marks[1:] == marked, f'a paper {what}: the lines marked', marks)
        if not marked:
            check(len(out) != len(body) + 3, f'a paper {what}: its lines are re-wrapped or joined', out)
            continue
        page.driver.find_elements(By.CSS_SELECTOR, '#preview-lines li.changed')[1].click()
        original = page.js("return document.querySelector('#preview-lines .original').textContent")
        check('line 3' in original and body[0] in original, f'a paper {what}: a marked line\'s original on a click',
              original)


def archive_rows(page, root):
    """The rows of the attack table that give the page files: each the files (chosen as a
    folder, made on disk under names that a file system allows; or dropped, named as a
    script may name them), what the page must refuse, and the papers' entries that the
    archive must hold, every entry a clean name and none of them a raw input."""
    paper = open(os.path.join(EXAMPLES, 'sample.tex'), 'rb').read()
    letter = open(os.path.join(EXAMPLES, 'letter.txt'), 'rb').read()
    ROWS = [
        # what                          program  how       folder chosen  files: name -> bytes       refused (as given)        entries of the results (None: only all distinct)
        ('a file named ..\\..\\..\\p.tex',  'cyrout', 'folder', 'top',        {'..\\..\\..\\p.tex': paper, 'b.tex': paper},
         ['top/../../../p.tex'], ['top/b.tex']),
        ('a folder named \\etc\\cron.d in it', 'cyrout', 'folder', 'top',     {'\\etc\\cron.d/a.tex': paper, 'b.tex': paper},
         [], ['top/b.tex', 'top/etc/cron.d/a.tex']),
        ('the folder chosen is \\etc\\cron.d', 'cyrout', 'folder', '\\etc\\cron.d', {'a.tex': paper, 'b.tex': paper},
         [], ['etc/cron.d/a.tex', 'etc/cron.d/b.tex']),
        ('dropped names with .. parts',  'cyrout', 'drop',   None,          {'..\\p.tex': paper, 'a/../../q.tex': paper, 'ok.tex': paper},
         ['..\\p.tex', 'a/../../q.tex'], ['papers/ok.tex']),
        ('dropped names with empty, . and root parts', 'cyrout', 'drop', None, {'/abs.tex': paper, './dot.tex': paper, 'a//b.tex': paper,
                                                                           'C:\\win\\c.tex': paper},
         [], ['papers/a/b.tex', 'papers/abs.tex', 'papers/dot.tex', 'papers/win/c.tex']),
        ('names one but for case, a file and a folder of one name', 'cyrout', 'drop', None,
         {'Chap.tex': paper, 'chap.tex': paper, 'x.tex': paper, 'x.tex\\y.tex': paper}, [], None),
        ('Cyrillic names',               'cyrout', 'folder', 'Статьи',     {'Глава первая.tex': paper, 'ёж/Приложение.tex': paper},
         [], ['Статьи/Глава первая.tex', 'Статьи/ёж/Приложение.tex']),
        ('cyrin: a raw input is no output', 'cyrin', 'folder', '\\etc\\cron.d', {'a.txt': letter, 'b.txt': letter},
         [], ['etc/cron.d/asw.txt', 'etc/cron.d/bsw.txt']),
        ('cyrin: a dropped name with a .. part', 'cyrin', 'drop', None,  {'x\\..\\..\\l.txt': letter}, ['x\\..\\..\\l.txt'], []),
    ]
    for what, program, how, chosen, files, refused, entries in ROWS:
        page.choose(program, 'keep', 'utf8')
        if how == 'folder':
            folder = os.path.join(tempfile.mkdtemp(dir=root), chosen)
            for name, data in files.items():
                os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
                with open(os.path.join(folder, name), 'wb') as f:
                    f.write(data)
            page.convert([folder], folder=True)
        else:
            page.convert([], drop=list(files.items()))
        text = page.messages()
        said = [r for r in refused if f'“{r}” leads out of its folder' in text]
        states = page.js("return Array.from(document.querySelectorAll('#result-list li.refused .state, #headline'), "
                         "(e) => e.textContent)")
        check(said == refused and not any(s == 'converted' for s in states),
              f'{what}: each name with no clean form refused in words, not called converted', text)
        got = page.entries() if len(files) - len(refused) > 1 or program == 'cyrout' else page.outputs()
        results = sorted(n for n in got if os.path.basename(n) not in SUPPORT)
        raw = [n for n, data in got.items() if data in files.values()]
        check(all(clean_name(n) for n in got) and not raw, f'{what}: every entry a clean name, no raw input',
              [n for n in got if not clean_name(n)] + raw)
        if entries is None:
            keys = [n.lower() for n in results]
            folders = {k.rsplit('/', 1)[0] for k in keys if '/' in k}
            check(len(results) == len(files) and len(set(keys)) == len(keys) and not folders & set(keys),
                  f'{what}: entries apart without regard to case, a file apart from a folder', results)
        else:
            check(results == entries, f'{what}: the entries', results)
        if what == 'Cyrillic names':
            archive = next(iter(page.archive().values()), b'')
            with zipfile.ZipFile(io.BytesIO(archive)) as z:
                flags = {i.filename: i.flag_bits & 0x800 for i in z.infolist()}
                check(z.testzip() is None and all(flags.values()), f'{what}: a zip reader opens it, the names UTF-8')
            if not shutil.which('unzip'):
                print('SKIPPED: unzip -l of the Cyrillic names: unzip not installed (Debian: unzip)')
                check(not os.environ.get('CI'), f'{what}: unzip is there under CI')
            else:
                with tempfile.NamedTemporaryFile(dir=root, suffix='.zip') as z:
                    z.write(archive)
                    z.flush()
                    listed = subprocess.run(['unzip', '-l', z.name], capture_output=True).stdout
                check(all(e.encode() in listed for e in entries), f'{what}: unzip -l lists the names', listed[:400])


def script_rows(page, root):
    """The rows of the attack table that drive the page's own functions: cyrin's run that
    leaves its file where the page cannot take it (its input put outside the page's folders,
    as an unclean name once did), the UTF-8 check of a cut text, and the line count of a
    CR LF text as the page shows it."""
    letter = list(open(os.path.join(EXAMPLES, 'letter.txt'), 'rb').read())
    state = page.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        runJob({program: 'cyrin', args: ['/in/../x/l.txt'], files: [{path: '../x/l.txt', bytes: new Uint8Array(arguments[0])}]})
          .then((answer) => done(shape({key: '', c: choices(), items: [{label: 'l.txt', answer, outputs: answer.outputs}]})
                                 .items[0].state));""", letter)
    check(state == 'failed', 'cyrin: a file that the page cannot give back is not converted', state)
    CUTS = [  # bytes, cut, UTF-8?
        ('Ж and the first byte of ж', b'\xd0\x96\xd0', True, True),
        ('Ж and two bytes of €', b'\xd0\x96\xe2\x82', True, True),
        ('Ж and three bytes of an emoji', b'\xd0\x96\xf0\x9f\x98', True, True),
        ('Ж and the first byte of ж, not cut', b'\xd0\x96\xd0', False, False),
        ('a lone continuation byte at the end', b'\xd0\x96\x96', True, False),
        ('a cut character before more', b'\xd0\x96\xd0A', True, False),
        ('SW\'s codes', b'\xc6\xf3\xea', True, False),
    ]
    for what, data, cut, utf8 in CUTS:
        got = page.js('return cyrIsUtf8(new Uint8Array(arguments[0]), arguments[1])', list(data), cut)
        check(got == utf8, f'the UTF-8 check of a text{" cut" if cut else ""}: {what}', got)
    LINES = [  # the text's line ends, and the lines an editor shows
        ('CR LF', b'a\r\nb\r\nc\r\n', 3), ('LF', b'a\nb\nc', 3), ('CR', b'a\rb\r', 2),
        ('CR LF, a last line without one', b'a\r\n\r\nb', 3), ('nothing', b'', 0),
    ]
    for what, data, lines in LINES:
        got = page.js('return cyrLineCount(new Uint8Array(arguments[0]))', list(data))
        check(got == lines, f'the page\'s line count of a {what} text', got)


def test_attacks(page, root):
    """One table of what the page's archives and names meet from a hostile or unlucky
    folder: each row fails where the page writes a name that leaves its folder, lists a
    raw input, calls a refusal converted, counts a name's length in characters, reads a
    cut character as the end of UTF-8, or counts CR LF twice."""
    archive_rows(page, root)
    script_rows(page, root)
    # The line count as the page shows it: a CR LF output's.
    path = os.path.join(root, 'crlf.tex')
    with open(path, 'wb') as f:
        f.write(sw_paper('Строка.', 'Еще строка.'))
    page.choose('cyrout', 'keep', 'cp866')
    page.convert([path])
    _, _, want, _ = native('cyrout', 'keep', path, root)
    lines = want['crlf.tex'].count(b'\r\n')
    check(f'{lines} lines' in page.driver.find_element(By.CSS_SELECTOR, '#results a[data-role="main"]').text,
          f'a CR LF paper: its {lines} lines counted once each', page.messages())


def test_missing_input(page, root):
    """The page cannot lose an input, so the open's failure is driven through the page's
    own run of a job: the report, the exit code and the words."""
    answer = page.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        runJob({program: 'cyrout', args: ['/in/missing.tex'], files: []}).then((a) => done({
          code: a.code, stdout: Array.from(a.stdout), outputs: a.outputs.length,
          words: failureOf({label: 'missing.tex', answer: a}, 'cyrout').map(([k, v]) => cyrText(k, v))}));""")
    run = subprocess.run([CYROUT, 'missing.tex'], cwd=root, stdin=subprocess.DEVNULL,
                         capture_output=True)
    check((answer['code'], bytes(answer['stdout']), answer['outputs']) ==
          (run.returncode, run.stdout, 0), 'a missing input: exit code and report as native',
          f"{answer['code']} {bytes(answer['stdout'])!r} vs {run.returncode} {run.stdout!r}")
    check(answer['words'] == ['cyrout stopped while opening the input file missing.tex: file not found.',
                              'Choose the file again.'], 'a missing input in words, and what to do', answer['words'])


def test_big_file(page, root):
    """20 MB: the native program's bytes, a page that answers meanwhile, and the times."""
    path = os.path.join(root, 'big.tex')
    sample = open(os.path.join(EXAMPLES, 'sample.tex'), 'rb').read()
    with open(path, 'wb') as f:
        f.write(sample * (20 * 1024 * 1024 // len(sample) + 1))
    page.choose('cyrout', 'replace', 'cp866')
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
    ms = page.js('return results.items[0].answer.ms')
    _, _, want, native_seconds = native('cyrout', 'replace', path, root)
    got = page.outputs()
    check(got == want, 'a 20 MB paper as the native program',
          first_difference(got.get('big.tex', b''), want.get('big.tex', b'')))
    check(slowest[0] < 0.5, 'the page answers while it converts', f'{slowest[0]:.2f} s')
    lines = open(path, 'rb').read().count(b'\r\n')
    counts = [t for t in seen if re.fullmatch(r'File 1 of 1: big\.tex, line [1-9]\d* of ' + str(lines), t)]
    check(counts, f'the page shows the line count as it converts, of the {lines} lines', seen)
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
        _, _, want, _ = native('cyrout', 'replace', path, root, ['--utf8'])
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
    page = Page(root)
    try:
        page.open()
        check(page.js('return document.documentElement.lang') == 'ru' and
              'SW' in page.driver.title, 'the page opens in Russian')
        page.driver.find_element(By.CSS_SELECTOR, '[data-language=en]').click()
        check(page.driver.find_element(By.TAG_NAME, 'h1').text == 'Russian text out of SW and into it',
              'the language switch gives English')
        for test in (test_start, test_texts, test_result_in_view, test_downloads, test_edit_then_click,
                     test_styles, test_examples, test_book, test_odd_inputs, test_marks, test_attacks,
                     test_missing_input,
                     test_big_file, test_times):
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
