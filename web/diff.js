// The lines of an output that the page marks as changed: those for which the input holds no
// line with the same text. Both sides are text in their own code page, so a line whose only
// change is its code page is no change; a joined, wrapped or rewritten line is.
function cyrChangedLines(outputLines, inputLines) {
  const seen = new Set(inputLines);
  return outputLines.map((line) => !seen.has(line));
}
