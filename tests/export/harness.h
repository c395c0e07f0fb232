// An export filter over memory: lines to read, what was written, and the screen.
#pragma once

#include <memory>
#include <string>

#include "console.h"
#include "exporter.h"
#include "memory_file.h"
#include "scanner.h"
#include "text_file.h"

struct ExportHarness {
  explicit ExportHarness(std::string input = "") : text(std::move(input)) {}

  // What the filter has written so far, complete.
  std::string Written() {
    out.Close();
    return sink.data;
  }

  std::string text;
  dos::MemorySource source{text};
  dos::TextReader in{source};
  dos::MemorySink sink;
  dos::TextWriter out{sink};
  dos::MemoryScreen screen;
  cyrout::Exporter ex{screen, in, out};
};

// The whole run over memory, as the program does it after opening its files.
inline std::unique_ptr<ExportHarness> Convert(const std::string& input, std::string style = "",
                                              std::string keep = "", std::string name = "doc.tex",
                                              bool utf8 = false,
                                              cyrout::Reading reading = cyrout::Reading::kGuess) {
  auto h = std::make_unique<ExportHarness>(input);
  cyrout::ShowTitle(h->screen);
  h->ex.Run({name, style, keep, "output.tex", utf8, reading});
  return h;
}

// A scanner over lines in memory, as the driver hands them over. Its lines are large: keep
// one on the heap, or static.
struct ScanHarness {
  // The scan of line into a converted line that holds start already: what it then holds,
  // and how the scan ended.
  std::string Scan(const std::string& line, bool keep = false, const std::string& start = "") {
    scanner.Configure({cyrout::Form::kCp866, keep, false, nullptr});
    in.Assign(dos::AsBytes(line));
    out.Assign(dos::AsBytes(start));
    end = scanner.Scan(in, 1, out);
    return std::string(dos::AsChars(out.View()));
  }
  // The next line of an argument that the last scan left open.
  std::string Continue(const std::string& line) {
    in.Assign(dos::AsBytes(line));
    out.Clear();
    end = scanner.ContinueArgument(in, out);
    return std::string(dos::AsChars(out.View()));
  }

  cyrout::Scanner scanner;
  cyrout::InputLine in;
  cyrout::Line out;
  cyrout::ScanEnd end = cyrout::ScanEnd::kLine;
};
