// What the page reads off a program's screen (the worker gives it as lines of text, see
// worker.js): the reading taken, the characters written as stand-ins, and for a book its
// files, its support files and what it did not follow and why. Each finding is a note
// {key, ...values}, put into words by the page in either language.

// The lines the programs write, as patterns: the note each gives, and its values by group.
const kScreenLines = [
  {pattern: /^Чтение:? UTF-8/, key: 'readUtf8'},
  {pattern: /^Чтение: CP1251/, key: 'readSw'},
  {pattern: /^Чтение DOS 866/, key: 'read866'},
  {pattern: /(?:Заменено знаком \?:|замен на \?:) (\d+)/, key: 'standIns', values: ['n']},
  {pattern: /^Файлы поддержки TeX: (\d+)$/, key: 'support', values: ['n']},
  {pattern: /^Файлы поддержки TeX не найдены$/, key: 'noSupport'},
];

// A book's reference that was not followed: "\input{name}: why", after "Не прочитаны:".
const kRefusedHeading = 'Не прочитаны:';
// A reference that stands more than once has its count after the reason.
const kRefusal = /^(\\[A-Za-z]+)\{(.*)\}: (.*?)(?:, ссылок: (\d+))?$/;
// The reasons that the book gives, by the page's key for their words.
const kRefusalReasons = {
  'путь от корня': 'absolute',
  'выходит из папки': 'leaves',
  'ссылка ведет из папки': 'linkLeaves',
  'в папке книги': 'inBook',
  'нет такого файла': 'missing',
  'нет рисунка, что читает pdflatex': 'noFigure',
  'в имени байт NUL': 'nul',
};

function cyrScreenNotes(lines) {
  const notes = [];
  let refused = false;
  for (const line of lines) {
    if (line === kRefusedHeading) {
      refused = true;
      continue;
    }
    const refusal = refused && kRefusal.exec(line);
    if (refusal) {
      const [, command, name, why, count] = refusal;
      notes.push({key: 'refused', command, name, reason: kRefusalReasons[why] || '', why, count: Number(count || 1)});
      continue;
    }
    for (const rule of kScreenLines) {
      const m = rule.pattern.exec(line);
      if (!m) continue;
      const note = {key: rule.key};
      (rule.values || []).forEach((name, k) => (note[name] = m[k + 1]));
      // cyrin counts its stand-ins whenever it read UTF-8: none is no news.
      if (note.key !== 'standIns' || note.n !== '0') notes.push(note);
    }
  }
  return notes;
}

// The files that a book's screen lists, by the path where the run wrote them (the part
// after the given output folder's parent), each with its line count where it was converted.
// The worker calls it too: what it needs is inside it.
function cyrBookFiles(lines, outputRoot) {
  // A file of the book: "source -> DIR/name" and, for a converted text, its line count.
  const kBookFile = /^(.+) -> (.+?)(?:, строк: (\d+))?$/;
  const files = [];
  for (const line of lines) {
    const m = kBookFile.exec(line);
    if (m && m[2].startsWith(outputRoot)) {
      files.push({from: m[1], path: m[2].slice(outputRoot.length), lines: m[3] ? Number(m[3]) : null});
    }
  }
  return files;
}
